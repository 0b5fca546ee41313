/*
 * Keeps windows in a list ordered from bottom to top and logs each restore and activate request
 * with its tick. Activation takes effect lazily: ActivateWindow raises the window and stores a
 * pending target, and ActiveWindow makes it active once the clock reaches the due tick. A test
 * therefore sees the switch only after that time has passed.
 */
#include "platform/fake/FakeWindowSystem.h"

#include "platform/Clock.h"

void TFakeWindowSystem::AddWindow(TWindowId AWindow, bool AVisible, bool AMinimized) {
    FWindows.append(TWindow{AWindow, AVisible, AMinimized});
}

void TFakeWindowSystem::CloseWindow(TWindowId AWindow) {
    const int Index = IndexOf(AWindow);
    if (Index >= 0)
        FWindows.removeAt(Index);
    if (FActive == AWindow)
        FActive = 0;
    if (FPendingActive == AWindow)
        FPendingActive = 0;
}

TWindowId TFakeWindowSystem::ActiveWindow() {
    if (FPendingActive != 0 && qint32(FClock.TickCount() - FPendingAt) >= 0) {
        FActive = FPendingActive;
        FPendingActive = 0;
    }
    return FActive;
}

bool TFakeWindowSystem::IsWindowVisible(TWindowId AWindow) {
    const int Index = IndexOf(AWindow);
    return Index >= 0 && FWindows[Index].Visible;
}

bool TFakeWindowSystem::IsWindowMinimized(TWindowId AWindow) {
    const int Index = IndexOf(AWindow);
    return Index >= 0 && FWindows[Index].Minimized;
}

TWindowId TFakeWindowSystem::WindowAbove(TWindowId AWindow) {
    const int Index = IndexOf(AWindow);
    if (Index < 0 || Index + 1 >= FWindows.size())
        return 0;
    return FWindows[Index + 1].Id;
}

void TFakeWindowSystem::RestoreWindow(TWindowId AWindow) {
    FRequests.append(TRequest{rkRestore, AWindow, FClock.TickCount()});
    const int Index = IndexOf(AWindow);
    if (Index >= 0)
        FWindows[Index].Minimized = false;
}

void TFakeWindowSystem::ActivateWindow(TWindowId AWindow) {
    FRequests.append(TRequest{rkActivate, AWindow, FClock.TickCount()});
    const int Index = IndexOf(AWindow);
    // For an unknown window, or a delay of nullopt, stacking and focus stay unchanged, though the
    // request is still logged.
    if (Index < 0 || !FActivationDelay)
        return;
    // The window comes to the top of the stacking order, as a window manager raises it.
    FWindows.append(FWindows.takeAt(Index));
    // With the default delay of 0, the pending window becomes active at the next ActiveWindow
    // call, even at the same tick.
    FPendingActive = AWindow;
    FPendingAt = FClock.TickCount() + *FActivationDelay;
}

int TFakeWindowSystem::IndexOf(TWindowId AWindow) const {
    for (int I = 0; I < FWindows.size(); ++I) {
        if (FWindows[I].Id == AWindow)
            return I;
    }
    return -1;
}
