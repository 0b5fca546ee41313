/*
 * Converts hotkeys between three encodings. The first is the modifier-flags and virtual-key pair.
 * The second is a packed 32-bit combo. The third is the 16-bit shortcut, with the key in the low
 * byte and Shift, Ctrl and Alt in the top bits. ShortCutToText names a shortcut for display, using
 * fixed names where it can and the keyboard layout otherwise.
 */
#include "input/HotkeyTypes.h"

#include "platform/Keyboard.h"

quint32 MakeHotkeyCombo(quint32 AModifiers, quint32 AVirtualKey) {
    // Each half keeps 16 bits: modifiers 0x0006 with key 0x41 pack to 0x00410006.
    return ((AVirtualKey & 0xFFFF) << 16) | (AModifiers & 0xFFFF);
}

quint32 ShortCutToModifiers(TShortCut AShortCut) {
    // A shortcut has no Win bit, so the result never holds MOD_WIN.
    quint32 Modifiers = 0;
    if (AShortCut & scCtrl)
        Modifiers |= MOD_CONTROL;
    if (AShortCut & scAlt)
        Modifiers |= MOD_ALT;
    if (AShortCut & scShift)
        Modifiers |= MOD_SHIFT;
    return Modifiers;
}

quint32 ShortCutToVirtualKey(TShortCut AShortCut) {
    // The modifier bits lie above the low byte: scCtrl | 0x5A gives 0x5A.
    return AShortCut & 0xFF;
}

TShortCut HotkeyToShortCut(quint32 AModifiers, quint32 AVirtualKey) {
    // A key above 255 is cut to its low byte, so 0x141 becomes 0x41.
    TShortCut ShortCut = TShortCut(AVirtualKey & 0xFF);
    if (AModifiers & MOD_CONTROL)
        ShortCut |= scCtrl;
    if (AModifiers & MOD_ALT)
        ShortCut |= scAlt;
    if (AModifiers & MOD_SHIFT)
        ShortCut |= scShift;
    return ShortCut;
}

namespace {

QString FixedKeyName(quint32 AVirtualKey) {
    switch (AVirtualKey) {
    case VK_BACK:
        return QStringLiteral("BkSp");
    case VK_TAB:
        return QStringLiteral("Tab");
    case VK_RETURN:
        return QStringLiteral("Enter");
    case VK_ESCAPE:
        return QStringLiteral("Esc");
    case VK_SPACE:
        return QStringLiteral("Space");
    case VK_PRIOR:
        return QStringLiteral("PgUp");
    case VK_NEXT:
        return QStringLiteral("PgDn");
    case VK_END:
        return QStringLiteral("End");
    case VK_HOME:
        return QStringLiteral("Home");
    case VK_LEFT:
        return QStringLiteral("Left");
    case VK_UP:
        return QStringLiteral("Up");
    case VK_RIGHT:
        return QStringLiteral("Right");
    case VK_DOWN:
        return QStringLiteral("Down");
    case VK_INSERT:
        return QStringLiteral("Ins");
    case VK_DELETE:
        return QStringLiteral("Del");
    }
    // Digit and letter virtual keys equal their ASCII characters, so the code itself is the name:
    // 0x41 gives "A".
    if ((AVirtualKey >= VK_0 && AVirtualKey <= VK_0 + 9) ||
        (AVirtualKey >= VK_A && AVirtualKey <= VK_Z))
        return QString(QChar(char16_t(AVirtualKey)));
    if (AVirtualKey >= VK_F1 && AVirtualKey <= VK_F24)
        return QStringLiteral("F%1").arg(AVirtualKey - VK_F1 + 1);
    return QString();
}

} // namespace

QString ShortCutToText(TShortCut AShortCut, TKeyboard* AKeyboard) {
    const quint32 Key = ShortCutToVirtualKey(AShortCut);
    if (Key == 0)
        return QString();
    QString Name = FixedKeyName(Key);
    // Only keys without a fixed name ask the keyboard. With a null keyboard they stay nameless,
    // and the whole text is empty.
    if (Name.isEmpty() && AKeyboard)
        Name = AKeyboard->KeyName(Key);
    if (Name.isEmpty())
        return QString();
    QString Text;
    if (AShortCut & scShift)
        Text += QStringLiteral("Shift+");
    if (AShortCut & scCtrl)
        Text += QStringLiteral("Ctrl+");
    if (AShortCut & scAlt)
        Text += QStringLiteral("Alt+");
    return Text + Name;
}
