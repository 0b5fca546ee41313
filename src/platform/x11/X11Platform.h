#pragma once

#include "platform/Clock.h"
#include "platform/Platform.h"

#include <memory>

class TX11Connection;
class TX11Clipboard;
class TX11Keyboard;
class TX11WindowSystem;

// The real platform on the X11 desktop: one connection of our own for hotkeys, keys and
// windows, and the clipboard. Lives as long as the program.
class TX11Platform {
public:
    TX11Platform();
    ~TX11Platform();

    TPlatform Services();

private:
    std::shared_ptr<TX11Connection> FConnection;
    std::unique_ptr<TX11Clipboard> FClipboard;
    std::unique_ptr<TX11Keyboard> FKeyboard;
    std::unique_ptr<TX11WindowSystem> FWindows;
    TSystemClock FClock;
};
