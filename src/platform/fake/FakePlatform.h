#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeGlobalHotkeys.h"
#include "platform/fake/FakeKeyboard.h"
#include "platform/fake/FakeWindowSystem.h"

// The in-memory platform for tests of the program's own logic: a clipboard that a test fills
// or holds, hotkeys it presses or refuses, windows it arranges and a keyboard that records.
class TFakePlatform {
public:
    TFakeClock Clock;
    TFakeClipboard Clipboard;
    TFakeKeyboard Keyboard{Clock};
    TFakeWindowSystem Windows{Clock};
    // The hotkey service handed to the last hotkey manager (which owns it).
    TFakeGlobalHotkeys* Hotkeys = nullptr;

    TPlatform Services() {
        TPlatform services;
        services.Clipboard = &Clipboard;
        services.Keyboard = &Keyboard;
        services.Windows = &Windows;
        services.Clock = &Clock;
        services.NewHotkeys = [this] { return Hotkeys = new TFakeGlobalHotkeys; };
        return services;
    }
};
