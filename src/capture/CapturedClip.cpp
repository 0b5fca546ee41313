/*
 * Derives text from a captured clip. It chooses the clip's kind by precedence, trims, makes search
 * text from raw format bytes, splits lines and file lists, writes the one-line summary, and forms
 * the signature that recognises a repeated content. Trimming everywhere treats every character up
 * to U+0020 as removable. ClipSummary and ClipSignature are built on the smaller helpers above
 * them.
 */
#include "capture/CapturedClip.h"

namespace {

constexpr int SearchTextWindow = 4096;
constexpr int SummaryLength = 200;

// Covers space, tab, CR, LF, NUL and every other control character below it.
bool IsTrimmable(QChar c) {
    return c.unicode() <= 0x20;
}

QString HashText(QByteArrayView ABytes) {
    // A fixed seed keeps signatures comparable for the whole run.
    return QString::number(qHashBits(ABytes.data(), size_t(ABytes.size()), 0), 16);
}

// Views the UTF-16 code units as raw bytes, two per character, so the hash covers the text exactly
// without converting it.
QByteArrayView Utf16Bytes(const QString& AText) {
    return QByteArrayView(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
}

} // namespace

// A clip with both text and HTML is ckHtml; one with files is ckFiles whatever else it holds.
int KindByPrecedence(const TCapturedClip& AClip) {
    if (AClip.HasFiles)
        return ckFiles;
    if (AClip.HasImage)
        return ckImage;
    if (AClip.HasHtml)
        return ckHtml;
    if (AClip.HasRtf)
        return ckRtf;
    return ckText;
}

// Nothing to trim returns AText itself. For "  ab\n", first becomes 2 and last 3, giving "ab". An
// all-blank text ends with first past last and yields an empty string.
QString TrimClipText(const QString& AText) {
    qsizetype first = 0;
    qsizetype last = AText.size() - 1;
    while (first <= last && IsTrimmable(AText.at(first)))
        ++first;
    while (last >= first && IsTrimmable(AText.at(last)))
        --last;
    if (first == 0 && last == AText.size() - 1)
        return AText;
    return AText.mid(first, last - first + 1);
}

// An empty string counts as blank.
bool IsBlank(const QString& AText) {
    for (QChar c : AText)
        if (!IsTrimmable(c))
            return false;
    return true;
}

// Without a separator, cut stays -1 and the whole path is returned. "C:\dir\a.txt" gives "a.txt",
// while "dir/" gives an empty string.
QString FileNamePart(const QString& APath) {
    qsizetype cut = -1;
    for (qsizetype i = APath.size() - 1; i >= 0; --i) {
        const QChar c = APath.at(i);
        if (c == u'/' || c == u'\\' || c == u':') {
            cut = i;
            break;
        }
    }
    return APath.mid(cut + 1);
}

// Only the first 4096 bytes are read. Bytes "a", NUL, "b" become "a b" before trimming.
QString BytesToSearchText(const QByteArray& ABytes) {
    if (ABytes.isEmpty())
        return QString();
    const qsizetype n = qMin<qsizetype>(ABytes.size(), SearchTextWindow);
    // Uninitialized is safe here because the loop writes every one of the n characters.
    QString result(n, Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = uchar(ABytes.at(i));
        const bool keep = (b >= 0x20 && b <= 0x7E) || b == 0x09 || b == 0x0A || b == 0x0D;
        out[i] = QChar(keep ? b : 0x20);
    }
    return TrimClipText(result);
}

namespace {

// The lines of a text, each passed through AKeep, which returns an empty string for a line
// that is not taken; lines end at CR LF, a lone CR or a lone LF.
template <typename TKeep> QStringList SplitLines(const QString& AText, TKeep AKeep) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = AText.size();
    auto take = [&](qsizetype end) {
        const QString line = AKeep(AText.mid(start, end - start));
        if (!line.isEmpty())
            lines.append(line);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText.at(i);
        if (c == u'\r' || c == u'\n') {
            take(i);
            // A CR LF pair ends one line, not two, so "a\r\nb" gives "a" and "b" with no empty
            // line between them.
            if (c == u'\r' && i + 1 < n && AText.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A text ending in a line break leaves start equal to n, so no empty last line is taken.
    if (start < n)
        take(n);
    return lines;
}

} // namespace

QStringList SplitNonEmptyLines(const QString& AText) {
    // Each line is trimmed, and lines that trim to nothing are dropped by SplitLines.
    return SplitLines(AText, [](const QString& ALine) { return TrimClipText(ALine); });
}

// Lines are kept exactly as written; only blank ones are dropped.
QStringList SplitFileList(const QString& AFiles) {
    return SplitLines(AFiles,
                      [](const QString& ALine) { return IsBlank(ALine) ? QString() : ALine; });
}

QString FirstNonBlank(const QStringList& AStrings) {
    for (const QString& s : AStrings)
        if (!IsBlank(s))
            return TrimClipText(s);
    return QString();
}

QString ClipSummary(int AKind, const QString& AText, const QString& AHtml, const QString& ARtf,
                    const QString& AFiles) {
    QString s;
    switch (AKind) {
    case ckText:
        // The cut to 200 characters comes before the CR LF replacement and the trim, so the result
        // can be shorter than 200.
        s = FirstNonBlank({AText}).left(SummaryLength);
        break;
    case ckHtml:
        s = FirstNonBlank({AText, AHtml}).left(SummaryLength);
        break;
    case ckImage:
        s = QStringLiteral("[Image]");
        break;
    case ckRtf:
        s = FirstNonBlank({AText, ARtf}).left(SummaryLength);
        break;
    case ckFiles: {
        // Paths are trimmed here, unlike in SplitFileList. An empty list gives "[Files] 0
        // item(s)".
        const QStringList paths = SplitNonEmptyLines(AFiles);
        if (paths.size() == 1)
            s = QStringLiteral("[Files] ") + FileNamePart(paths.first());
        else
            s = QStringLiteral("[Files] %1 item(s)").arg(paths.size());
        break;
    }
    default:
        s = QStringLiteral("[Unknown]");
        break;
    }
    // Only CR LF pairs become spaces; a lone LF or CR inside the cut text stays.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s = TrimClipText(s);
    return s.isEmpty() ? QStringLiteral("[Empty]") : s;
}

QString ClipSignature(const TCapturedClip& AClip) {
    if (!AClip.HasAny())
        return QString();
    QString sig;
    QString hashes;
    if (AClip.HasFiles) {
        // The text sizes count UTF-16 units, while the HTML, RTF and image sizes count bytes. A
        // clip with only the text "hi" gives "|TXT:2|#T" followed by the text's hash. The leading
        // "|" appears whenever there are no files.
        sig += QStringLiteral("FILES:%1").arg(AClip.FilesText.size());
        hashes += u'F' + HashText(Utf16Bytes(AClip.FilesText));
    }
    if (AClip.HasText) {
        sig += QStringLiteral("|TXT:%1").arg(AClip.Text.size());
        hashes += u'T' + HashText(Utf16Bytes(AClip.Text));
    }
    if (AClip.HasHtml) {
        sig += QStringLiteral("|HTML:%1").arg(AClip.HtmlBytes.size());
        hashes += u'H' + HashText(AClip.HtmlBytes);
    }
    if (AClip.HasRtf) {
        sig += QStringLiteral("|RTF:%1").arg(AClip.RtfBytes.size());
        hashes += u'R' + HashText(AClip.RtfBytes);
    }
    if (AClip.HasImage) {
        // Both image forms and the raw format name enter the signature, so the same PNG with a
        // different raw form counts as a different content.
        sig += QStringLiteral("|IMG:%1:%2:%3")
                   .arg(AClip.PngBytes.size())
                   .arg(AClip.ImageRawBytes.size())
                   .arg(AClip.ImageRawFormat);
        hashes += u'P' + HashText(AClip.PngBytes);
        hashes += u'I' + HashText(AClip.ImageRawBytes);
    }
    return sig + QStringLiteral("|#") + hashes;
}
