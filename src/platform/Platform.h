#pragma once

#include <functional>

class TClipboard;
class TGlobalHotkeys;
class TKeyboard;
class TWindowSystem;
class TClock;

// The platform services the program uses, handed to the main window as one set. The x11 set
// is the real one; the fake set serves tests of the program's own logic.
struct TPlatform {
    TClipboard* Clipboard = nullptr;
    // Makes the hotkey service; the hotkey manager that asks for it owns it.
    std::function<TGlobalHotkeys*()> NewHotkeys;
    TKeyboard* Keyboard = nullptr;
    TWindowSystem* Windows = nullptr;
    TClock* Clock = nullptr;
};
