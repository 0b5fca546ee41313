#pragma once

#include "platform/WindowSystem.h"

#include <QtGlobal>

class TClock;
class TKeyboard;
struct TKeyEvent;

// What the paste routines act on: the keyboard, the desktop's windows and the clock their waits
// run on (the UI thread sleeps).
struct TPasteContext {
    TKeyboard& Keyboard;
    TWindowSystem& Windows;
    TClock& Clock;
};

// How long the paste waits for held modifiers to come up, for the window manager to make the
// target active, and the pauses around the switch and before the keys (milliseconds).
constexpr quint32 ModifierReleaseTimeoutMs = 300;
constexpr quint32 ModifierPollMs = 10;
constexpr quint32 BeforeKeysSleepMs = 20;
constexpr quint32 SwitchLeastWaitMs = 40;
constexpr quint32 SwitchMostWaitMs = 500;
constexpr quint32 SwitchPollMs = 10;

// Appends a key-up for AVirtualKey to the batch when the key is down and the batch has room.
void QueueKeyUpIfDown(TKeyboard& AKeyboard, quint32 AVirtualKey, TKeyEvent* ABatch, int ACapacity,
                      int& ACount);
// Sends one batch of key-ups for whichever of Alt, Ctrl, Shift and the two Windows keys are down.
void ReleaseHeldModifiers(TKeyboard& AKeyboard);
// Returns as soon as none of those five keys is down, or once ATimeoutMs have passed.
void WaitForModifiersReleased(TKeyboard& AKeyboard, TClock& AClock, quint32 ATimeoutMs);
// Releases held modifiers, waits for them, pauses, then sends Ctrl down, V down, V up, Ctrl up.
void SendCtrlV(const TPasteContext& AContext);
// Ctrl+V into whichever window has the focus.
void PasteToActiveWindow(const TPasteContext& AContext);
// Restores AWindow when minimised, activates it, waits until the window manager reports it active
// (at least SwitchLeastWaitMs, at most SwitchMostWaitMs), then sends Ctrl+V. The keys are sent
// also when AWindow is 0, gone, or never became active.
void PasteToWindow(const TPasteContext& AContext, TWindowId AWindow);
