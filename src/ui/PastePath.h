#pragma once

#include "platform/Platform.h"
#include "platform/WindowSystem.h"

#include <QObject>

class QTimer;
class TfrmMain;
class TdmData;

// Pastes clips into other windows for the main window: the paste button, a double click and
// Enter on the list, Enter in the search box, and the global hotkeys. The clip goes on the
// clipboard at once; the main window gets out of the way and a one-shot timer 150 ms later
// brings the target window forward and sends Ctrl+V.
class TPastePath : public QObject {
    Q_OBJECT
public:
    static constexpr int PasteDelayMs = 150;

    TPastePath(TfrmMain& AWindow, TdmData& AData, const TPlatform& APlatform);

    // The triggers.
    void btnPasteToActiveWindowClick();
    void lvItemsDblClick();
    // Enter alone on the list, when the Enter option is on; true when the key was used.
    bool lvItemsKeyDown(int AKey, Qt::KeyboardModifiers AModifiers);
    // Enter alone in the search box pastes whatever the Enter option says; true when used.
    bool edtFilterEnter(int AKey, Qt::KeyboardModifiers AModifiers);
    // The hotkey manager's event: 1 minimises or restores the main window, 2 pastes the newest
    // clip, a clip's id + 1000 pastes that clip of the current category.
    void HotkeyPressed(int AHotkeyId);

    // The newest clip of the category by creation time, whatever stands above it in the list.
    qint64 LatestClipId();
    // The window to paste into when a hotkey arrives while the main window is in front: the
    // nearest shown, not minimised window above it; 0 when none.
    TWindowId FindPasteTarget();
    // Remembers the target (0: whichever window is in front when the timer fires), minimises the
    // main window when asked and it is shown, and starts the timer afresh.
    void SchedulePaste(TWindowId ATarget, bool AMinimize);
    void PasteTimerTimer();

    bool IsPastePending() const;
    TWindowId PendingPasteTarget() const { return FPendingPasteTarget; }

private:
    void MinimizeOrRestoreMainWindow();
    void PasteClip(qint64 AClipId);
    TWindowId MainWindowId() const;

    TfrmMain& FWindow;
    TdmData& FData;
    TPlatform FPlatform;
    QTimer* FPasteTimer = nullptr;
    TWindowId FPendingPasteTarget = 0;
};
