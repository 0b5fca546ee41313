#include "store/ClipSearch.h"

#include "capture/CapturedClip.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace {

constexpr char Separator = '\0'; // never part of a typed filter, so no match spans two texts

bool IsAscii(const QString& AText) {
    return std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Characters outside ASCII whose folded form holds an ASCII character, as UTF-8. A text
// without them can match an ASCII filter only through its ASCII bytes.
const QList<QByteArray>& FoldsToAscii() {
    static const QList<QByteArray> list = [] {
        QList<QByteArray> found;
        for (char32_t code = 0x80; code < 0x20000; ++code) {
            if (code >= 0xD800 && code < 0xE000)
                continue;
            const QString one = QString::fromUcs4(&code, 1);
            const QString folded = one.toCaseFolded();
            if (folded != one && !std::all_of(folded.begin(), folded.end(),
                                              [](QChar c) { return c.unicode() >= 0x80; }))
                found.append(one.toUtf8());
        }
        return found;
    }();
    return list;
}

void AppendJoined(QByteArray& AOut, std::string_view ATitle, std::string_view AText,
                  std::string_view AHtml, std::string_view ARtf, std::string_view AFiles,
                  std::string_view AHotkey) {
    AOut.reserve(qsizetype(ATitle.size() + AText.size() + AHtml.size() + ARtf.size() +
                           AFiles.size() + AHotkey.size() + 5));
    AOut.append(ATitle.data(), qsizetype(ATitle.size()));
    AOut.append(' ');
    AOut.append(AText.data(), qsizetype(AText.size()));
    AOut.append(Separator);
    AOut.append(AHtml.data(), qsizetype(AHtml.size()));
    AOut.append(Separator);
    AOut.append(ARtf.data(), qsizetype(ARtf.size()));
    AOut.append(Separator);
    AOut.append(AFiles.data(), qsizetype(AFiles.size()));
    AOut.append(' ');
    AOut.append(AHotkey.data(), qsizetype(AHotkey.size()));
}

} // namespace

TClipFilter::TClipFilter(const QString& AFilter) : FFolded(TrimClipText(AFilter).toCaseFolded()) {
    if (IsAscii(FFolded) && !FFolded.contains(QChar(0)))
        FAsciiNeedle = FFolded.toLatin1();
}

bool TClipFilter::Narrows(const TClipFilter& AOther) const {
    return !AOther.IsEmpty() && FFolded.contains(AOther.FFolded);
}

bool TClipFilter::Matches(std::string_view ATitle, std::string_view AText, std::string_view AHtml,
                          std::string_view ARtf, std::string_view AFiles,
                          std::string_view AHotkey) const {
    if (IsEmpty())
        return true;
    // One buffer per thread, reused, so that a search allocates nothing per row: resize(0)
    // keeps the capacity, where clear() would give it back.
    thread_local QByteArray joined;
    joined.resize(0);
    AppendJoined(joined, ATitle, AText, AHtml, ARtf, AFiles, AHotkey);
    return MatchesJoined(joined);
}

bool TClipFilter::Matches(const QString& ATitleAndText, const QString& AHtml, const QString& ARtf,
                          const QString& AFilesAndHotkey) const {
    if (IsEmpty())
        return true;
    QString all;
    all.reserve(ATitleAndText.size() + AHtml.size() + ARtf.size() + AFilesAndHotkey.size() + 3);
    all += ATitleAndText;
    all += QChar(Separator);
    all += AHtml;
    all += QChar(Separator);
    all += ARtf;
    all += QChar(Separator);
    all += AFilesAndHotkey;
    return all.toCaseFolded().contains(FFolded);
}

bool TClipFilter::MatchesJoined(const QByteArray& AJoinedUtf8) const {
    if (!FAsciiNeedle.isEmpty()) {
        // The lowered bytes go to a second buffer of this thread's own, never shared, so that
        // writing to it neither copies it again nor touches the caller's bytes.
        thread_local QByteArray lowered;
        const qsizetype n = AJoinedUtf8.size();
        lowered.resize(n);
        const char* from = AJoinedUtf8.constData();
        char* to = lowered.data();
        bool nonAscii = false;
        for (qsizetype i = 0; i < n; ++i) {
            const char c = from[i];
            nonAscii |= static_cast<unsigned char>(c) >= 0x80;
            to[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        }
        if (memmem(to, size_t(n), FAsciiNeedle.constData(), size_t(FAsciiNeedle.size())) != nullptr)
            return true;
        if (!nonAscii)
            return false;
        const QList<QByteArray>& special = FoldsToAscii();
        if (std::none_of(special.begin(), special.end(),
                         [&](const QByteArray& s) { return AJoinedUtf8.contains(s); }))
            return false;
    }
    return QString::fromUtf8(AJoinedUtf8).toCaseFolded().contains(FFolded);
}
