#pragma once

#include <QByteArray>
#include <QFont>

class QTextDocument;

// Reads RTF, as word processors and office suites put it on the clipboard, into a
// QTextDocument: groups and destinations (unknown "\*" destinations are skipped), font and
// colour tables, bold, italic, underline, strike, font family and size, text and highlight
// colours, paragraphs with alignment, indents, spacing and tab stops, tabs and line breaks,
// "\u" with "\uc", "\'hh" in the document's or the font's code page, list bullets and numbers
// as text, simple tables as QTextTable, and PNG or JPEG pictures.
//
// Malformed input (unbalanced groups, truncated data, absurd numbers, deep nesting) yields
// whatever could be read; the reader works in one pass without recursion, so it always ends.
//
// Returns false, leaving ADocument empty, when the bytes do not start an RTF document.
// ADefaultFont is used for text that names no font.
bool ReadRtfIntoDocument(const QByteArray& ARtf, QTextDocument* ADocument,
                         const QFont& ADefaultFont);
