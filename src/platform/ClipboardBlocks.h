#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The Windows layouts of the clipboard blocks that the program reads and writes.

// CF_UNICODETEXT: UTF-16 code units followed by one NUL.
QByteArray MakeUnicodeTextBlock(const QString& AText);
// The text of a CF_UNICODETEXT block up to its first NUL (the whole block without one).
QString TextOfUnicodeTextBlock(const QByteArray& ABlock);

// CF_TEXT: Latin-1 bytes followed by one NUL; characters outside Latin-1 become "?".
QByteArray MakeAnsiTextBlock(const QString& AText);
QString TextOfAnsiTextBlock(const QByteArray& ABlock);

// CF_HDROP: a DROPFILES header of 20 bytes with the wide-character flag set, then each path
// as UTF-16 with a NUL, then one more NUL. A path that is empty or holds a NUL cannot be
// listed and is left out.
QByteArray MakeDropFilesBlock(const QStringList& APaths);
// The paths of a DROPFILES block, wide or ANSI. A malformed block yields the paths that lie
// wholly inside it.
QStringList PathsOfDropFilesBlock(const QByteArray& ABlock);

// "HTML Format": a "Version:0.9" header with the byte offsets of the document and of the
// fragment, then the UTF-8 document. The fragment is what lies between the
// <!--StartFragment--> and <!--EndFragment--> comments, else the body's content, else the
// whole document. NULs that end the document are left out.
QByteArray MakeHtmlFormatBlock(const QByteArray& AUtf8Document);
// The document between StartHTML and EndHTML. When those offsets do not fit the block, the
// document from its "<!DOCTYPE" or "<html" start, else what the fragment comments enclose,
// else the fragment's offsets, else everything after the header lines: never the header. A
// block without a header is taken as the document itself. Trailing NULs are dropped.
QByteArray DocumentOfHtmlFormatBlock(const QByteArray& ABlock);
