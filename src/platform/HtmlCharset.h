#pragma once

#include <QByteArray>

// The character set an HTML document declares, and HTML moved to UTF-8.

// A text/html value as UTF-8: decoded by its byte-order mark, else its meta charset, else
// taken as UTF-8. The result declares UTF-8 wherever the page declared its character set.
QByteArray HtmlAsUtf8(const QByteArray& AHtml);

// The document with every character set it declares (a meta charset, the charset in a meta
// Content-Type, the encoding of an XML declaration) made "utf-8"; the rest stays as it was.
QByteArray DeclareUtf8(const QByteArray& AHtml);
