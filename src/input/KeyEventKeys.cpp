/*
 * Maps Qt key events to virtual-key codes. When a keyboard is given and the event carries a native
 * scan code, the keyboard translates the scan code. Otherwise the Qt key is mapped by ranges for
 * digits, letters and function keys, then by two lookup tables; the keypad table is tried first
 * when the keypad modifier is set.
 */
#include "input/KeyEventKeys.h"

#include "input/HotkeyTypes.h"
#include "platform/Keyboard.h"

#include <QKeyEvent>

namespace {

struct TKeyPair {
    int QtKey;
    quint32 VirtualKey;
};

// Keys off the keypad.
constexpr TKeyPair MainKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, 0x0C},        {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Pause, 0x13},        {Qt::Key_CapsLock, 0x14},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, 0x2C},        {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, 0x2F},         {Qt::Key_Menu, 0x5D},          {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},   {Qt::Key_Semicolon, 0xBA},     {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},        {Qt::Key_Minus, 0xBD},         {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},        {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},    {Qt::Key_BracketRight, 0xDD},  {Qt::Key_Apostrophe, 0xDE},
};

// Keys of the keypad that are not digits.
constexpr TKeyPair KeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A},   {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},     {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
    {Qt::Key_Enter, VK_RETURN},
};

} // namespace

quint32 VirtualKeyOfQtKey(int AQtKey, bool AKeypad) {
    if (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9)
        return AKeypad ? 0x60 + quint32(AQtKey - Qt::Key_0) : quint32(AQtKey);
    if (AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z)
        return quint32(AQtKey); // the same codes as the virtual keys
    // Qt's F-key codes are consecutive, so F5 maps to VK_F1 + 4 = 0x74.
    if (AQtKey >= Qt::Key_F1 && AQtKey <= Qt::Key_F24)
        return VK_F1 + quint32(AQtKey - Qt::Key_F1);
    // A key in both tables, such as Minus or Period, takes its keypad code only with the keypad
    // modifier; otherwise the MainKeys entry applies.
    if (AKeypad) {
        for (const TKeyPair& Pair : KeypadKeys) {
            if (Pair.QtKey == AQtKey)
                return Pair.VirtualKey;
        }
    }
    for (const TKeyPair& Pair : MainKeys) {
        if (Pair.QtKey == AQtKey)
            return Pair.VirtualKey;
    }
    // 0 is returned for a key neither the ranges nor the tables know, the same value the hotkey
    // types use for no key.
    return 0;
}

quint32 VirtualKeyOfKeyEvent(const QKeyEvent& AEvent, TKeyboard* AKeyboard) {
    // The scan code wins whenever both a keyboard and a nonzero scan code exist, so the result
    // follows the physical key.
    if (AKeyboard && AEvent.nativeScanCode() != 0)
        return AKeyboard->VirtualKeyOfScanCode(AEvent.nativeScanCode());
    return VirtualKeyOfQtKey(AEvent.key(), AEvent.modifiers().testFlag(Qt::KeypadModifier));
}
