/*
 * Decides where a window with a stored place and size reappears: the size is first capped to the
 * largest screen, the place is kept when its title bar shows on some screen, and otherwise the
 * window is resized for and pushed inside the screen nearest its frame. Sizes are inner sizes;
 * Frame adds FrameAllowance to get the outer rectangle that must fit.
 */
#include "ui/WindowPlace.h"

#include <algorithm>
#include <limits>

namespace {

// Rectangles in 64 bits: a stored place plus a stored size can pass the range of int.
struct TSpan {
    qint64 Left, Top, Width, Height;
    qint64 Right() const { return Left + Width; } // exclusive
    qint64 Bottom() const { return Top + Height; }
};

TSpan SpanOf(const QRect& ARect) {
    return {ARect.x(), ARect.y(), ARect.width(), ARect.height()};
}

// Length shared by two half-open ranges, e.g. [0,100) and [50,200) give 50; disjoint ranges give
// 0.
qint64 Overlap(qint64 AFrom, qint64 ATo, qint64 BFrom, qint64 BTo) {
    return std::max<qint64>(0, std::min(ATo, BTo) - std::max(AFrom, BFrom));
}

// The frame around an inner size.
TSpan Frame(qint64 ALeft, qint64 ATop, const QSize& ASize) {
    return {ALeft, ATop, ASize.width() + qint64(FrameAllowance.left() + FrameAllowance.right()),
            ASize.height() + qint64(FrameAllowance.top() + FrameAllowance.bottom())};
}

bool TitleBarOn(const TSpan& AFrame, const TSpan& AScreen) {
    // A frame narrower than TitleBarVisibleWidth needs only its own width on the screen.
    const qint64 needed = std::min<qint64>(AFrame.Width, TitleBarVisibleWidth);
    return AFrame.Top >= AScreen.Top && AFrame.Top + TitleBarStrip <= AScreen.Bottom() &&
           Overlap(AFrame.Left, AFrame.Right(), AScreen.Left, AScreen.Right()) >= needed;
}

// Squared distance between two rectangles, 0 when they meet; in double, which holds any pair
// of int-based spans.
double Distance(const TSpan& A, const TSpan& B) {
    // Gap along one axis, 0 when the ranges overlap or touch; e.g. a frame ending at 1920 and a
    // screen starting at 2000 give 80.
    const double dx = double(std::max<qint64>({0, B.Left - A.Right(), A.Left - B.Right()}));
    const double dy = double(std::max<qint64>({0, B.Top - A.Bottom(), A.Top - B.Bottom()}));
    return dx * dx + dy * dy;
}

// The inner size that fits a screen area with the assumed frame, never below the minimum.
QSize FitSize(QSize ASize, const QSize& AMinimum, const TSpan& AArea) {
    const qint64 roomW = AArea.Width - FrameAllowance.left() - FrameAllowance.right();
    const qint64 roomH = AArea.Height - FrameAllowance.top() - FrameAllowance.bottom();
    ASize.setWidth(int(std::max<qint64>(std::min<qint64>(ASize.width(), roomW), AMinimum.width())));
    ASize.setHeight(
        int(std::max<qint64>(std::min<qint64>(ASize.height(), roomH), AMinimum.height())));
    return ASize;
}

qint64 ClampInto(qint64 AStart, qint64 ALength, qint64 AAreaStart, qint64 AAreaLength) {
    // A window at least as long as the area starts at the area's start; otherwise it moves only as
    // far as needed, e.g. start 1900 and length 400 in [0,1920) give 1520.
    if (ALength >= AAreaLength)
        return AAreaStart;
    return std::clamp(AStart, AAreaStart, AAreaStart + AAreaLength - ALength);
}

} // namespace

TWindowPlace FitToScreens(int ALeft, int ATop, int AWidth, int AHeight, QSize AMinimum,
                          const QList<QRect>& AScreens) {
    // Clamping the minimum to zero keeps FitSize from returning a negative size, even for a
    // negative stored size.
    AMinimum = AMinimum.expandedTo(QSize(0, 0));
    QSize size(std::max(AWidth, AMinimum.width()), std::max(AHeight, AMinimum.height()));
    if (AScreens.isEmpty())
        return {QPoint(ALeft, ATop), size};

    TSpan largest{0, 0, 0, 0};
    for (const QRect& screen : AScreens)
        if (qint64(screen.width()) * screen.height() > largest.Width * largest.Height)
            largest = SpanOf(screen);
    size = FitSize(size, AMinimum, largest);

    const TSpan frame = Frame(ALeft, ATop, size);
    for (const QRect& screen : AScreens)
        if (TitleBarOn(frame, SpanOf(screen)))
            return {QPoint(ALeft, ATop), size};

    TSpan nearest = SpanOf(AScreens.first());
    double best = std::numeric_limits<double>::max();
    for (const QRect& screen : AScreens) {
        const double distance = Distance(frame, SpanOf(screen));
        if (distance < best) {
            best = distance;
            nearest = SpanOf(screen);
        }
    }
    // Fitted again to the nearest screen, which may be smaller than the largest one used above.
    size = FitSize(size, AMinimum, nearest);
    const TSpan fitted = Frame(ALeft, ATop, size);
    return {QPoint(int(ClampInto(ALeft, fitted.Width, nearest.Left, nearest.Width)),
                   int(ClampInto(ATop, fitted.Height, nearest.Top, nearest.Height))),
            size};
}
