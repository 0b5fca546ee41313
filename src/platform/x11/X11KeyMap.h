#pragma once

#include <QList>
#include <QString>
#include <xcb/xcb.h>

// The server's keyboard mapping (keycodes to keysyms, modifier bits) and the translation of the
// program's virtual-key codes to it.
class TX11KeyMap {
public:
    void Load(xcb_connection_t* AConnection);

    // Keycodes that carry AKeysym, those with it as their unshifted symbol first.
    QList<xcb_keycode_t> KeycodesOf(xcb_keysym_t AKeysym) const;
    // The modifier bit a key with AKeysym sets (e.g. Num_Lock's); 0 when none does.
    quint16 ModifierMaskOf(xcb_keysym_t AKeysym) const;

    // The keycodes that type a virtual key: for Ctrl, Shift, Alt and the Windows keys the left and
    // the right one; the first is the one to press. Empty when this keyboard lacks the key.
    QList<xcb_keycode_t> KeycodesOfVirtualKey(quint32 AVirtualKey) const;
    // The X modifier mask of hotkey modifier flags (MOD_ALT, ...); other bits are ignored.
    quint16 ModifierMaskOfFlags(quint32 AModifiers) const;
    // The mask of the Num Lock key; the hotkeys ignore it, and Caps Lock.
    quint16 NumLockMask() const;
    // The name of a virtual key on this keyboard: the character it types, upper case, or the
    // keysym's name; empty when the keyboard lacks the key.
    QString KeyName(quint32 AVirtualKey) const;
    // The virtual key of a physical key: the one its unshifted symbol stands for, else its
    // shifted symbol's (the digit row of some layouts, the keypad without Num Lock); 0 when
    // neither has a virtual-key code.
    quint32 VirtualKeyOfKeycode(quint32 AKeycode) const;

private:
    xcb_keycode_t FMinKeycode = 0;
    int FKeysymsPerKeycode = 0;
    QList<xcb_keysym_t> FKeysyms;
    // Keycodes of each of the eight modifier bits.
    QList<QList<xcb_keycode_t>> FModifierKeycodes;
};

// The keysyms of a virtual key: left key first where a key has two sides; empty for codes
// without a key.
QList<xcb_keysym_t> KeysymsOfVirtualKey(quint32 AVirtualKey);
// The virtual key whose keysyms include AKeysym (letters in either case); 0 when none does.
quint32 VirtualKeyOfKeysym(xcb_keysym_t AKeysym);
