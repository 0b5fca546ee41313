/*
 * Rewrites the character-set declarations of an HTML page to "utf-8". HtmlAsUtf8 decodes the page
 * with Qt's HTML decoder, encodes the text again as UTF-8 and passes it to DeclareUtf8.
 * DeclareUtf8 scans a lower-case copy for an XML declaration and for each "<meta" tag, and
 * ReplaceValues rewrites the values inside each one. The page and its copy are edited in step, so
 * an offset found in the copy stays valid in the page.
 */
#include "platform/HtmlCharset.h"

#include <QStringDecoder>

namespace {

constexpr char Utf8Name[] = "utf-8";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool EndsValue(char c) {
    return IsSpace(c) || c == '"' || c == '\'' || c == ';' || c == '>' || c == '/' || c == '?';
}

// Makes "utf-8" every value given to AName (then optional spaces, "=", optional spaces and an
// optional quote) inside [AFrom, ATo) of AHtml; ALower is a lower-case copy kept alike.
void ReplaceValues(QByteArray& AHtml, QByteArray& ALower, qsizetype AFrom, qsizetype ATo,
                   const QByteArray& AName) {
    // Searched within the range only: a page's many tags must not each search to its end.
    auto find = [&](qsizetype AStart) -> qsizetype {
        if (AStart >= ATo)
            return -1;
        const qsizetype at = QByteArrayView(ALower).sliced(AStart, ATo - AStart).indexOf(AName);
        return at < 0 ? -1 : AStart + at;
    };
    for (qsizetype at = find(AFrom); at >= 0; at = find(at + 1)) {
        qsizetype i = at + AName.size();
        while (i < ATo && IsSpace(AHtml.at(i)))
            ++i;
        if (i >= ATo || AHtml.at(i) != '=')
            continue;
        ++i;
        while (i < ATo && IsSpace(AHtml.at(i)))
            ++i;
        if (i < ATo && (AHtml.at(i) == '"' || AHtml.at(i) == '\''))
            ++i;
        qsizetype end = i;
        while (end < ATo && !EndsValue(AHtml.at(end)))
            ++end;
        // An empty value, or one that is already utf-8 in any letter case, stays as it is.
        if (end == i || ALower.mid(i, end - i) == Utf8Name)
            continue;
        AHtml.replace(i, end - i, Utf8Name);
        ALower.replace(i, end - i, Utf8Name);
        // A value of another length moves the end of the tag. For example, "iso-8859-1" (10 bytes)
        // becomes "utf-8" (5 bytes), so ATo drops by 5 and the search still stops at the same '>'.
        ATo += qsizetype(sizeof Utf8Name - 1) - (end - i);
    }
}

} // namespace

QByteArray HtmlAsUtf8(const QByteArray& AHtml) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(AHtml);
    if (!decoder.isValid())
        return AHtml;
    QString text = decoder.decode(AHtml);
    // On a decoding error the original bytes come back unchanged, declarations included.
    if (decoder.hasError())
        return AHtml;
    // A leading byte-order mark would be carried into the UTF-8 bytes, so it is dropped.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return DeclareUtf8(text.toUtf8());
}

QByteArray DeclareUtf8(const QByteArray& AHtml) {
    QByteArray html = AHtml;
    QByteArray lower = AHtml.toLower();
    if (lower.startsWith("<?xml")) {
        const qsizetype end = lower.indexOf("?>");
        if (end > 0)
            ReplaceValues(html, lower, 0, end, "encoding");
    }
    for (qsizetype at = lower.indexOf("<meta"); at >= 0; at = lower.indexOf("<meta", at + 1)) {
        const qsizetype end = lower.indexOf('>', at);
        // A "<meta" with no closing '>' ends the scan, and nothing after it is rewritten.
        if (end < 0)
            break;
        ReplaceValues(html, lower, at, end, "charset");
    }
    return html;
}
