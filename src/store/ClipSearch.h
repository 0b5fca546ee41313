#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

// The search box's test of one clip: the trimmed filter occurs as one piece, ignoring letter
// case (Unicode case folding), in the texts the list searches. Those are joined as
//   title + " " + text, html, rtf, files + " " + hotkey text
// with a NUL between the four, so a match never spans two of them but may span the space that
// joins a title to its text. An empty filter matches every clip.
//
// The store runs it over SQLite's own UTF-8 column buffers, so a search reads no row into a
// QString unless it must: a filter of ASCII characters is compared byte for byte on a copy
// lowered in place, and the full Unicode comparison runs only for texts holding characters
// whose folded form is ASCII (the Kelvin sign, the long s).
class TClipFilter {
public:
    explicit TClipFilter(const QString& AFilter);

    bool IsEmpty() const { return FFolded.isEmpty(); }
    // True when every clip matching this filter also matches AOther: this one extends it.
    bool Narrows(const TClipFilter& AOther) const;

    bool Matches(std::string_view ATitle, std::string_view AText, std::string_view AHtml,
                 std::string_view ARtf, std::string_view AFiles, std::string_view AHotkey) const;
    bool Matches(const QString& ATitleAndText, const QString& AHtml, const QString& ARtf,
                 const QString& AFilesAndHotkey) const;

private:
    bool MatchesJoined(const QByteArray& AJoinedUtf8) const;

    QString FFolded;
    QByteArray FAsciiNeedle; // the folded filter when it is plain ASCII without NUL, else empty
};
