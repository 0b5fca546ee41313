#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// Limits that keep absurd numbers in malformed RTF from reaching the layout.
namespace RtfLimits {
// Lengths beyond 22 inches are taken as 22 inches.
constexpr int MaxTwips = 31680;
// Font sizes in half points: 1 to 1638 points, the range word processors offer.
constexpr int MinHalfPoints = 2;
constexpr int MaxHalfPoints = 3276;
// Also bounds the tab stops of one paragraph.
constexpr int MaxTableColumns = 64;
} // namespace RtfLimits

int ClampTwips(int AValue);

// Converts RTF lengths (twips, 1/1440 inch) to the pixels of the picture the document is drawn
// into.
class TRtfLengths {
public:
    TRtfLengths();
    qreal Pixels(int ATwips) const { return ClampTwips(ATwips) * FPixelsPerTwip; }

private:
    double FPixelsPerTwip;
};

// The character formatting in effect, as the words of a group set it.
struct TRtfCharState {
    int Font = -1; // -1: the document's default font
    int HalfPoints = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    bool Hidden = false;
    int Color = 0;      // colour table index, 0: automatic
    int Background = 0; // colour table index, 0: none
    int Script = 0;     // 1 superscript, -1 subscript
};

// The paragraph formatting in effect; "\pard" resets it.
struct TRtfParaState {
    Qt::Alignment Align = Qt::AlignLeft;
    int LeftTwips = 0;
    int RightTwips = 0;
    int FirstTwips = 0;
    int BeforeTwips = 0;
    int AfterTwips = 0;
    QList<int> TabTwips;
    bool InTable = false;
};

// AFamily empty and invalid colours leave the document's defaults.
QTextCharFormat RtfCharFormat(const TRtfCharState& AChar, const QString& AFamily,
                              const QColor& AForeground, const QColor& ABackground);

QTextBlockFormat RtfBlockFormat(const TRtfParaState& APara, const TRtfLengths& ALengths);
