#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>

#include "store/ClipRow.h"

// Texts and helpers of the preview pane that need no widget: the plain text of a row, its
// counts, the "HTML Format" header, the HTML document written to the preview file and the
// information line under the preview.

// The first non-empty of the row's text, files, html and rtf columns.
QString ClipPlainText(const TClipRow& ARow);

// 0 for an empty text, else 1 plus the number of LF characters.
int CountLines(const QString& AText);

// The lines of a file list that are not blank; 0 for a blank list.
int CountFileItems(const QString& AFiles);

// The number after "AKey:" in an "HTML Format" header (the first decimal digits after the
// colon, at most 10); -1 when the key or its digits are missing.
qint64 CfHtmlHeaderValue(const QString& AText, const QString& AKey);

// The document of an "HTML Format" block: the bytes from StartHTML up to EndHTML decoded as
// UTF-8, or the whole block when the offsets do not fit the data.
QString ExtractCfHtml(const QByteArray& ABytes);

// A complete HTML document for a text that may be a fragment; empty for a blank text.
QString WrapHtmlDocument(const QString& AHtml);

// Escapes & < > " and turns line breaks into <br>.
QString HtmlEscape(const QString& AText);

// The file URL of the preview file. Every character that a URL reserves ("#", "%", "?",
// spaces ...) is escaped, so any temporary folder works.
QUrl PreviewFileUrl(const QString& APath);

// The captions of the edit button and the cancel button, already translated.
QString EditCaption();
QString ApplyCaption();
QString CancelCaption();

// Replaces each "%d" of AFormat, in order, by the next number.
QString FillFormat(const QString& AFormat, std::initializer_list<qint64> ANumbers);

// The information line of a row: its kind's translated format, filled, then " • " and created_at
// when that is not empty. AImageSize is the decoded picture's size for an image row.
QString PreviewInfoLine(const TClipRow& ARow, const QSize& AImageSize = QSize());
