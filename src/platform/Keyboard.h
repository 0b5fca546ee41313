#pragma once

#include <QString>
#include <QtGlobal>

// One synthetic key event: a virtual-key code pressed or released.
struct TKeyEvent {
    quint32 VirtualKey = 0;
    bool KeyUp = false;

    bool operator==(const TKeyEvent&) const = default;
};

// The keyboard as the paste routines and the hotkey texts need it. Keys are named by their
// virtual-key codes (input/HotkeyTypes.h); a code with a left and a right key (Ctrl, Shift, Alt)
// stands for both.
class TKeyboard {
public:
    virtual ~TKeyboard() = default;
    // Whether the key is held down right now, physically or by earlier synthetic events.
    virtual bool IsKeyDown(quint32 AVirtualKey) = 0;
    // Sends the events in order as one batch, so nothing from the user comes between them.
    virtual void SendKeys(const TKeyEvent* AEvents, int ACount) = 0;
    // The name the current keyboard layout gives the key; empty when it has none.
    virtual QString KeyName(quint32 AVirtualKey) = 0;
    // The virtual-key code of the physical key that a key event names by its native scan code
    // (what QKeyEvent::nativeScanCode() gives); 0 when the key has none on this layout.
    virtual quint32 VirtualKeyOfScanCode(quint32 AScanCode) = 0;
};
