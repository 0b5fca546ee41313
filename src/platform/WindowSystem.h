#pragma once

#include <QtGlobal>

// A top-level window of any program, as the window system knows it; 0 is no window. It has the
// width of a Qt WId, so a widget's winId() can be compared with it.
using TWindowId = quintptr;

// The windows of the desktop as the paste path needs them.
class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;
    // The window that has the focus (the foreground window); 0 when none.
    virtual TWindowId ActiveWindow() = 0;
    virtual bool WindowExists(TWindowId AWindow) = 0;
    // Shown on the desktop, minimised or not; false for a hidden or withdrawn window.
    virtual bool IsWindowVisible(TWindowId AWindow) = 0;
    virtual bool IsWindowMinimized(TWindowId AWindow) = 0;
    // The window directly above AWindow in the stacking order; 0 when AWindow is the topmost or
    // unknown.
    virtual TWindowId WindowAbove(TWindowId AWindow) = 0;
    // Asks for a minimised window to be shown again.
    virtual void RestoreWindow(TWindowId AWindow) = 0;
    // Asks for the window to be raised and given the focus; the switch may take effect later.
    virtual void ActivateWindow(TWindowId AWindow) = 0;
};
