/*
 * Sends Ctrl+V as synthetic key events, optionally after bringing a target window to the front.
 * Alt, Ctrl, Shift or a Windows key still held from the triggering hotkey would combine with the
 * injected keys. SendCtrlV therefore first releases those in one batch and polls until they are up
 * or the timeout passes. Every wait sleeps on the context's clock in the calling thread.
 */
#include "input/uPaste.h"

#include "input/HotkeyTypes.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"

namespace {

// The modifiers a hotkey may leave held, in the order they are tested and released.
constexpr quint32 PasteModifiers[] = {VK_MENU, VK_CONTROL, VK_SHIFT, VK_LWIN, VK_RWIN};
// Room for all five PasteModifiers; QueueKeyUpIfDown drops keys once the batch is full.
constexpr int ReleaseBatchCapacity = 8;

bool AnyModifierDown(TKeyboard& AKeyboard) {
    for (quint32 Key : PasteModifiers) {
        if (AKeyboard.IsKeyDown(Key))
            return true;
    }
    return false;
}

void WaitUntilActive(const TPasteContext& AContext, TWindowId AWindow) {
    const quint32 Start = AContext.Clock.TickCount();
    AContext.Clock.Sleep(SwitchLeastWaitMs);
    // The unsigned cast keeps the elapsed time right when the tick count wraps: a Start of
    // 0xFFFFFFF0 and a current count of 0x10 give 32 ms.
    while (AContext.Windows.ActiveWindow() != AWindow &&
           quint32(AContext.Clock.TickCount() - Start) < SwitchMostWaitMs)
        AContext.Clock.Sleep(SwitchPollMs);
}

} // namespace

void QueueKeyUpIfDown(TKeyboard& AKeyboard, quint32 AVirtualKey, TKeyEvent* ABatch, int ACapacity,
                      int& ACount) {
    if (ACount >= ACapacity || !AKeyboard.IsKeyDown(AVirtualKey))
        return;
    ABatch[ACount++] = TKeyEvent{AVirtualKey, true};
}

void ReleaseHeldModifiers(TKeyboard& AKeyboard) {
    TKeyEvent Batch[ReleaseBatchCapacity];
    int Count = 0;
    for (quint32 Key : PasteModifiers)
        QueueKeyUpIfDown(AKeyboard, Key, Batch, ReleaseBatchCapacity, Count);
    if (Count > 0)
        AKeyboard.SendKeys(Batch, Count);
}

void WaitForModifiersReleased(TKeyboard& AKeyboard, TClock& AClock, quint32 ATimeoutMs) {
    const quint32 Start = AClock.TickCount();
    for (;;) {
        if (!AnyModifierDown(AKeyboard))
            return;
        AClock.Sleep(ModifierPollMs);
        // The timeout is checked after the sleep, so even an ATimeoutMs of 0 sleeps one
        // ModifierPollMs while a modifier is down.
        if (quint32(AClock.TickCount() - Start) >= ATimeoutMs)
            return;
    }
}

void SendCtrlV(const TPasteContext& AContext) {
    ReleaseHeldModifiers(AContext.Keyboard);
    WaitForModifiersReleased(AContext.Keyboard, AContext.Clock, ModifierReleaseTimeoutMs);
    AContext.Clock.Sleep(BeforeKeysSleepMs);
    const TKeyEvent Keys[] = {
        {VK_CONTROL, false},
        {VK_V, false},
        {VK_V, true},
        {VK_CONTROL, true},
    };
    AContext.Keyboard.SendKeys(Keys, 4);
}

void PasteToActiveWindow(const TPasteContext& AContext) {
    SendCtrlV(AContext);
}

void PasteToWindow(const TPasteContext& AContext, TWindowId AWindow) {
    // A 0 or vanished window skips the switch, and the keys go to whatever window is active.
    if (AWindow != 0 && AContext.Windows.WindowExists(AWindow)) {
        if (AContext.Windows.IsWindowMinimized(AWindow))
            AContext.Windows.RestoreWindow(AWindow);
        AContext.Windows.ActivateWindow(AWindow);
        WaitUntilActive(AContext, AWindow);
    }
    SendCtrlV(AContext);
}
