#pragma once

#include <QtGlobal>

class QKeyEvent;
class TKeyboard;

// The virtual-key code of a key that Qt names, for the keys whose code is the same on every
// layout (letters, digits, function, editing and navigation keys, the keypad) and the
// punctuation keys of a US keyboard; 0 for any other key. AKeypad: the key is on the keypad.
quint32 VirtualKeyOfQtKey(int AQtKey, bool AKeypad);

// The virtual-key code of a pressed key. With a keyboard and a native scan code the physical
// key decides, as the keyboard layout maps it, so a shifted symbol still names its key and a
// key without a virtual-key code gives 0; otherwise the Qt key decides (VirtualKeyOfQtKey).
quint32 VirtualKeyOfKeyEvent(const QKeyEvent& AEvent, TKeyboard* AKeyboard);
