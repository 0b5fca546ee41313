#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a restored window goes. The stored place is the top-left corner of the window's frame,
// the stored size that of its inner area. The frame's size is not known before the window
// manager has framed the window, so a frame of FrameAllowance around the inner area is
// assumed.
struct TWindowPlace {
    QPoint FramePos;
    QSize Size;
    bool operator==(const TWindowPlace&) const = default;
};

constexpr QMargins FrameAllowance(8, 40, 8, 8);
// The strip at the top of the frame that holds the title bar.
constexpr int TitleBarStrip = 20;
// How much of the title bar's width must lie on a screen for the window to be movable.
constexpr int TitleBarVisibleWidth = 100;

// The size becomes at least AMinimum and at most what the largest screen's area (AScreens, the
// screens' available areas) holds. A place whose title bar lies on a screen stays as it is;
// otherwise the window goes onto the nearest screen, as close to the stored place as fits, and
// gets at most that screen's size. Any int values are safe, however absurd. Without screens
// only the minimum applies.
TWindowPlace FitToScreens(int ALeft, int ATop, int AWidth, int AHeight, QSize AMinimum,
                          const QList<QRect>& AScreens);
