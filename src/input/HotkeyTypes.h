#pragma once

#include <QString>
#include <QtGlobal>

class TKeyboard;

// The hotkey representation: modifier flags plus a virtual-key code (1 to 255, 0 = no key).
// The values are those of the settings file and the store, so they never change.

// Modifier flags.
constexpr quint32 MOD_ALT = 0x0001;
constexpr quint32 MOD_CONTROL = 0x0002;
constexpr quint32 MOD_SHIFT = 0x0004;
constexpr quint32 MOD_WIN = 0x0008;
// Asked for at registration only (one event while the key is held); never stored.
constexpr quint32 MOD_NOREPEAT = 0x4000;

// Virtual-key codes the program names itself.
constexpr quint32 VK_BACK = 0x08;
constexpr quint32 VK_TAB = 0x09;
constexpr quint32 VK_RETURN = 0x0D;
constexpr quint32 VK_SHIFT = 0x10;
constexpr quint32 VK_CONTROL = 0x11;
constexpr quint32 VK_MENU = 0x12; // Alt
constexpr quint32 VK_ESCAPE = 0x1B;
constexpr quint32 VK_SPACE = 0x20;
constexpr quint32 VK_PRIOR = 0x21; // page up
constexpr quint32 VK_NEXT = 0x22;  // page down
constexpr quint32 VK_END = 0x23;
constexpr quint32 VK_HOME = 0x24;
constexpr quint32 VK_LEFT = 0x25;
constexpr quint32 VK_UP = 0x26;
constexpr quint32 VK_RIGHT = 0x27;
constexpr quint32 VK_DOWN = 0x28;
constexpr quint32 VK_INSERT = 0x2D;
constexpr quint32 VK_DELETE = 0x2E;
constexpr quint32 VK_0 = 0x30; // digits 0x30 to 0x39
constexpr quint32 VK_A = 0x41; // letters 0x41 to 0x5A
constexpr quint32 VK_V = 0x56;
constexpr quint32 VK_Z = 0x5A;
constexpr quint32 VK_LWIN = 0x5B;
constexpr quint32 VK_RWIN = 0x5C;
constexpr quint32 VK_F1 = 0x70; // F1 to F24: 0x70 to 0x87
constexpr quint32 VK_F24 = 0x87;
constexpr quint32 VK_OEM_3 = 0xC0; // the grave/backquote key of a US keyboard

// Shortcut form: the key in the low byte plus one bit per modifier.
using TShortCut = quint16;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// Combo value: key in the high word, modifiers (16 bits) in the low word.
quint32 MakeHotkeyCombo(quint32 AModifiers, quint32 AVirtualKey);

// Modifier flags of a shortcut's Ctrl, Alt and Shift bits.
quint32 ShortCutToModifiers(TShortCut AShortCut);
// The key of a shortcut: its low byte.
quint32 ShortCutToVirtualKey(TShortCut AShortCut);
// The shortcut of a hotkey; MOD_WIN and flags other than Ctrl, Alt and Shift are dropped.
TShortCut HotkeyToShortCut(quint32 AModifiers, quint32 AVirtualKey);

// Display text, e.g. "Shift+Ctrl+Z": modifier names in the order Shift, Ctrl, Alt, then the
// key's name. Keys outside the fixed names take the name AKeyboard's layout gives them (none
// without a keyboard). Empty when the key has no name.
QString ShortCutToText(TShortCut AShortCut, TKeyboard* AKeyboard);
