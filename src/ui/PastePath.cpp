/*
 * Every trigger ends in SchedulePaste. The clip goes onto the clipboard first, the target is
 * stored and the main window is minimised. Then a single-shot timer starts, and its timeout,
 * PasteTimerTimer, resolves the target again and sends the paste. The timer and the pending target
 * are the state these steps share; a second schedule before the timeout replaces the target and
 * restarts the wait.
 */
#include "ui/PastePath.h"

#include "input/uHotkeys.h"
#include "input/uPaste.h"
#include "store/uData.h"
#include "ui/ClipHotkeys.h"
#include "ui/MainWindowUi.h"
#include "ui/uMain.h"

#include <QApplication>
#include <QTimer>

namespace {

// Keypad Enter carries the keypad flag, so that flag alone still counts as plain Enter, while
// Shift+Return is refused.
bool IsPlainEnter(int AKey, Qt::KeyboardModifiers AModifiers) {
    return (AKey == Qt::Key_Return || AKey == Qt::Key_Enter) &&
           (AModifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TPastePath::TPastePath(TfrmMain& AWindow, TdmData& AData, const TPlatform& APlatform)
    : QObject(&AWindow), FWindow(AWindow), FData(AData), FPlatform(APlatform) {
    FPasteTimer = new QTimer(this);
    FPasteTimer->setSingleShot(true);
    FPasteTimer->setInterval(PasteDelayMs);
    connect(FPasteTimer, &QTimer::timeout, this, &TPastePath::PasteTimerTimer);
}

bool TPastePath::IsPastePending() const {
    return FPasteTimer->isActive();
}

TWindowId TPastePath::MainWindowId() const {
    return TWindowId(FWindow.winId());
}

void TPastePath::btnPasteToActiveWindowClick() {
    const qint64 Id = FWindow.SelectedClipId();
    // Without a selection the method stops here, before the clipboard is touched.
    if (Id == 0)
        return;
    // No target: minimising lets the window manager activate the window the user came from.
    if (FWindow.CopyClipToClipboard(Id))
        SchedulePaste(0, true);
}

void TPastePath::lvItemsDblClick() {
    if (FWindow.Settings().UseDoubleClickToPaste)
        btnPasteToActiveWindowClick();
}

bool TPastePath::lvItemsKeyDown(int AKey, Qt::KeyboardModifiers AModifiers) {
    if (!IsPlainEnter(AKey, AModifiers) || !FWindow.Settings().UseEnterKeyToPaste)
        return false;
    btnPasteToActiveWindowClick();
    return true;
}

// No option is checked here: plain Enter in the search box always pastes the selected clip.
bool TPastePath::edtFilterEnter(int AKey, Qt::KeyboardModifiers AModifiers) {
    if (!IsPlainEnter(AKey, AModifiers))
        return false;
    btnPasteToActiveWindowClick();
    return true;
}

void TPastePath::HotkeyPressed(int AHotkeyId) {
    // Clip ids are tested first, so the fixed ids below are only matched when they are under
    // ClipHotkeyIdBase.
    if (AHotkeyId >= ClipHotkeyIdBase) {
        const qint64 Clip = HotkeyIdToClipId(AHotkeyId);
        if (Clip != 0)
            PasteClip(Clip);
        return;
    }
    if (AHotkeyId == MinimizeRestoreHotkeyId) {
        MinimizeOrRestoreMainWindow();
        return;
    }
    if (AHotkeyId == PasteLatestHotkeyId) {
        const qint64 Clip = LatestClipId();
        if (Clip != 0)
            PasteClip(Clip);
    }
}

void TPastePath::PasteClip(qint64 AClipId) {
    // The window that is active when the hotkey arrives, or 0 when there is no window system.
    TWindowId Target = FPlatform.Windows ? FPlatform.Windows->ActiveWindow() : 0;
    if (Target == MainWindowId())
        Target = FindPasteTarget();
    if (!FWindow.CopyClipToClipboard(AClipId))
        return;
    // A target that is still the main window becomes 0, which leaves the choice to the timer.
    SchedulePaste(Target == MainWindowId() ? 0 : Target, true);
}

void TPastePath::MinimizeOrRestoreMainWindow() {
    if (FWindow.isMinimized() || !FWindow.isVisible()) {
        FWindow.BringToFront();
        return;
    }
    FWindow.showMinimized();
}

qint64 TPastePath::LatestClipId() {
    return FData.LatestClipId();
}

TWindowId TPastePath::FindPasteTarget() {
    TWindowSystem* Windows = FPlatform.Windows;
    if (!Windows)
        return 0;
    const TWindowId Main = MainWindowId();
    const TWindowId Active = Windows->ActiveWindow();
    if (Active != Main)
        return Active;
    // Up the stacking order from the main window, one window at a time.
    for (TWindowId Window = Windows->WindowAbove(Main); Window != 0;
         Window = Windows->WindowAbove(Window)) {
        // For example, a hidden window directly above the main window is skipped and the next
        // shown, unminimised one is returned. A 0 from WindowAbove ends the walk.
        if (Windows->IsWindowVisible(Window) && !Windows->IsWindowMinimized(Window))
            return Window;
    }
    return 0;
}

void TPastePath::SchedulePaste(TWindowId ATarget, bool AMinimize) {
    FPendingPasteTarget = ATarget;
    // Stopping and then starting makes the full PasteDelayMs count from now.
    FPasteTimer->stop();
    if (AMinimize && FWindow.isVisible() && !FWindow.isMinimized()) {
        FWindow.showMinimized();
        // The minimise and the activation of another window happen before the timer runs.
        QApplication::processEvents();
    }
    FPasteTimer->start();
}

void TPastePath::PasteTimerTimer() {
    // For a single-shot timer that has already fired this does nothing; it also covers a direct
    // call.
    FPasteTimer->stop();
    TWindowId Target = FPendingPasteTarget;
    // Cleared before the checks below, so an early return leaves no target pending.
    FPendingPasteTarget = 0;
    // When any platform service is missing the paste is dropped, and the clip stays on the
    // clipboard.
    if (!FPlatform.Keyboard || !FPlatform.Windows || !FPlatform.Clock)
        return;
    TWindowSystem& Windows = *FPlatform.Windows;
    if (Target == 0 || !Windows.WindowExists(Target))
        Target = Windows.ActiveWindow();
    // A file list takes the same road: the desktop's file managers paste the files the
    // clipboard offers (text/uri-list, x-special/gnome-copied-files) into the folder they show
    // when they get Ctrl+V.
    const TPasteContext Context{*FPlatform.Keyboard, Windows, *FPlatform.Clock};
    // Checked again because ActiveWindow may also give 0; in that case PasteToActiveWindow handles
    // it.
    if (Target != 0 && Windows.WindowExists(Target))
        PasteToWindow(Context, Target);
    else
        PasteToActiveWindow(Context);
}
