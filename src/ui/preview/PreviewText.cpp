/*
 * Builds the preview's strings without widgets. It chooses a row's plain text, counts its lines
 * and file items, and reads the StartHTML and EndHTML offsets of an "HTML Format" block to cut out
 * its document. It wraps fragments into a full UTF-8 HTML document and fills the translated
 * information line with FillFormat's "%d" replacement.
 */
#include "ui/preview/PreviewText.h"

#include "capture/CapturedClip.h"
#include "i18n/translation.h"

namespace {

// Ten decimal digits stay below 10^10, well inside qint64, so toLongLong cannot overflow.
constexpr int MaxHeaderDigits = 10;

// Bytes AFrom (inclusive) to ATo (exclusive) of an "HTML Format" block when its header
// offsets fit the data, as the header promises.
bool HeaderRangeFits(qint64 AStart, qint64 AEnd, qsizetype ASize) {
    // End must exceed start, so an empty or reversed range falls back to the whole block.
    return AStart >= 0 && AEnd > AStart && AEnd <= ASize;
}

} // namespace

QString ClipPlainText(const TClipRow& ARow) {
    // The order is the priority: a row with text never shows its files, html or rtf column.
    for (const QString* s : {&ARow.text, &ARow.files, &ARow.html, &ARow.rtf})
        if (!s->isEmpty())
            return *s;
    return QString();
}

int CountLines(const QString& AText) {
    if (AText.isEmpty())
        return 0;
    // A trailing LF counts as a further line: "a\nb\n" gives 3.
    return 1 + int(AText.count(u'\n'));
}

int CountFileItems(const QString& AFiles) {
    if (IsBlank(AFiles))
        return 0;
    return int(SplitNonEmptyLines(AFiles).size());
}

qint64 CfHtmlHeaderValue(const QString& AText, const QString& AKey) {
    const qsizetype at = AText.indexOf(AKey + u':');
    if (at < 0)
        return -1;
    // Everything that is not a digit after the colon is skipped, so "StartHTML: 0000000105" gives
    // 105.
    qsizetype i = at + AKey.size() + 1;
    while (i < AText.size() && !AText.at(i).isDigit())
        ++i;
    QString digits;
    while (i < AText.size() && digits.size() < MaxHeaderDigits) {
        const QChar c = AText.at(i);
        // isDigit would also accept other scripts' digits; the header is ASCII.
        if (c < u'0' || c > u'9')
            break;
        digits.append(c);
        ++i;
    }
    if (digits.isEmpty())
        return -1;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : -1;
}

QString ExtractCfHtml(const QByteArray& ABytes) {
    if (ABytes.isEmpty())
        return QString();
    // The header is ASCII, so its offsets read the same from any decoding. Linux has no
    // separate ANSI code page: the system's encoding is UTF-8, so the fallback decodes the
    // whole block as UTF-8 instead of producing mojibake.
    const QString text = QString::fromUtf8(ABytes);
    const qint64 start = CfHtmlHeaderValue(text, QStringLiteral("StartHTML"));
    const qint64 end = CfHtmlHeaderValue(text, QStringLiteral("EndHTML"));
    // The offsets count bytes, so they cut ABytes rather than the decoded text.
    if (HeaderRangeFits(start, end, ABytes.size()))
        return QString::fromUtf8(ABytes.mid(start, end - start));
    return text;
}

QString WrapHtmlDocument(const QString& AHtml) {
    const QString trimmed = TrimClipText(AHtml);
    if (trimmed.isEmpty())
        return QString();
    // The check ignores case, so any text containing "<html" or "<HTML" is taken as a complete
    // document and left unchanged.
    if (trimmed.toLower().contains(u"<html"))
        return trimmed;
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") +
           trimmed + QStringLiteral("</body></html>");
}

QString HtmlEscape(const QString& AText) {
    QString s = AText;
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    // CR LF is handled before lone CRs are dropped: "a\r\nb" gives "a<br>b" and "a\rb" gives "ab".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.remove(u'\r');
    s.replace(u'\n', QStringLiteral("<br>"));
    return s;
}

QUrl PreviewFileUrl(const QString& APath) {
    return QUrl::fromLocalFile(APath);
}

// With {640, 480}, "%d×%d px" gives "640×480 px". A "%d" left after the numbers run out stays
// literal, and surplus numbers are ignored.
QString FillFormat(const QString& AFormat, std::initializer_list<qint64> ANumbers) {
    QString result;
    auto next = ANumbers.begin();
    qsizetype i = 0;
    while (i < AFormat.size()) {
        if (next != ANumbers.end() && AFormat.at(i) == u'%' && i + 1 < AFormat.size() &&
            AFormat.at(i + 1) == u'd') {
            result += QString::number(*next++);
            i += 2;
        } else {
            result += AFormat.at(i++);
        }
    }
    return result;
}

QString PreviewInfoLine(const TClipRow& ARow, const QSize& AImageSize) {
    QString info;
    switch (ARow.kind) {
    case ckHtml:
    case ckRtf: {
        const QString plain = ClipPlainText(ARow);
        info = FillFormat(ARow.kind == ckHtml ? Translate("HTML • %d chars • %d line(s)")
                                              : Translate("RTF • %d chars • %d line(s)"),
                          {plain.size(), CountLines(plain)});
        break;
    }
    case ckImage:
        info = FillFormat(Translate("Image • %d×%d px"), {AImageSize.width(), AImageSize.height()});
        break;
    case ckFiles:
        info = FillFormat(Translate("Files • %d item(s)"), {CountFileItems(ARow.files)});
        break;
    default: {
        const QString plain = ClipPlainText(ARow);
        info = FillFormat(Translate("Text • %d chars • %d line(s)"),
                          {plain.size(), CountLines(plain)});
        break;
    }
    }
    if (ARow.created_at.isEmpty())
        return info;
    // A row without created_at ends after its counts, with no trailing separator.
    return info + QStringLiteral(" • ") + ARow.created_at;
}

QString EditCaption() {
    return Translate("Edit...");
}

QString ApplyCaption() {
    return Translate("Apply");
}

QString CancelCaption() {
    return Translate("Cancel");
}
