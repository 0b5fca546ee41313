#include "platform/x11/X11KeyMap.h"

#include "input/HotkeyTypes.h"

#include <QChar>
#include <cstdlib>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

void TX11KeyMap::Load(xcb_connection_t* AConnection) {
    FKeysyms.clear();
    FModifierKeycodes.clear();
    const xcb_setup_t* Setup = xcb_get_setup(AConnection);
    FMinKeycode = Setup->min_keycode;
    const int Count = Setup->max_keycode - Setup->min_keycode + 1;
    if (xcb_get_keyboard_mapping_reply_t* Reply = xcb_get_keyboard_mapping_reply(
            AConnection, xcb_get_keyboard_mapping(AConnection, FMinKeycode, quint8(Count)),
            nullptr)) {
        FKeysymsPerKeycode = Reply->keysyms_per_keycode;
        const xcb_keysym_t* Keysyms = xcb_get_keyboard_mapping_keysyms(Reply);
        const int Length = xcb_get_keyboard_mapping_keysyms_length(Reply);
        FKeysyms = QList<xcb_keysym_t>(Keysyms, Keysyms + Length);
        std::free(Reply);
    }
    if (xcb_get_modifier_mapping_reply_t* Reply = xcb_get_modifier_mapping_reply(
            AConnection, xcb_get_modifier_mapping(AConnection), nullptr)) {
        const xcb_keycode_t* Keycodes = xcb_get_modifier_mapping_keycodes(Reply);
        const int PerModifier = Reply->keycodes_per_modifier;
        for (int Modifier = 0; Modifier < 8; ++Modifier) {
            const xcb_keycode_t* First = Keycodes + Modifier * PerModifier;
            FModifierKeycodes.append(QList<xcb_keycode_t>(First, First + PerModifier));
        }
        std::free(Reply);
    }
}

QList<xcb_keycode_t> TX11KeyMap::KeycodesOf(xcb_keysym_t AKeysym) const {
    QList<xcb_keycode_t> Keycodes;
    if (FKeysymsPerKeycode == 0 || AKeysym == 0)
        return Keycodes;
    const int KeycodeCount = FKeysyms.size() / FKeysymsPerKeycode;
    for (int Column = 0; Column < FKeysymsPerKeycode; ++Column) {
        for (int Index = 0; Index < KeycodeCount; ++Index) {
            const xcb_keycode_t Keycode = xcb_keycode_t(FMinKeycode + Index);
            if (FKeysyms[Index * FKeysymsPerKeycode + Column] == AKeysym &&
                !Keycodes.contains(Keycode))
                Keycodes.append(Keycode);
        }
    }
    return Keycodes;
}

quint16 TX11KeyMap::ModifierMaskOf(xcb_keysym_t AKeysym) const {
    const QList<xcb_keycode_t> Keycodes = KeycodesOf(AKeysym);
    for (int Modifier = 0; Modifier < FModifierKeycodes.size(); ++Modifier) {
        for (xcb_keycode_t Keycode : FModifierKeycodes[Modifier]) {
            if (Keycode != 0 && Keycodes.contains(Keycode))
                return quint16(1 << Modifier);
        }
    }
    return 0;
}

QList<xcb_keycode_t> TX11KeyMap::KeycodesOfVirtualKey(quint32 AVirtualKey) const {
    QList<xcb_keycode_t> Keycodes;
    for (xcb_keysym_t Keysym : KeysymsOfVirtualKey(AVirtualKey)) {
        for (xcb_keycode_t Keycode : KeycodesOf(Keysym)) {
            if (!Keycodes.contains(Keycode))
                Keycodes.append(Keycode);
        }
    }
    return Keycodes;
}

quint16 TX11KeyMap::ModifierMaskOfFlags(quint32 AModifiers) const {
    quint16 Mask = 0;
    if (AModifiers & MOD_SHIFT)
        Mask |= XCB_MOD_MASK_SHIFT;
    if (AModifiers & MOD_CONTROL)
        Mask |= XCB_MOD_MASK_CONTROL;
    if (AModifiers & MOD_ALT) {
        const quint16 Alt = ModifierMaskOf(XK_Alt_L);
        Mask |= Alt ? Alt : quint16(XCB_MOD_MASK_1);
    }
    if (AModifiers & MOD_WIN) {
        const quint16 Super = ModifierMaskOf(XK_Super_L);
        Mask |= Super ? Super : quint16(XCB_MOD_MASK_4);
    }
    return Mask;
}

quint16 TX11KeyMap::NumLockMask() const {
    const quint16 Mask = ModifierMaskOf(XK_Num_Lock);
    return Mask ? Mask : quint16(XCB_MOD_MASK_2);
}

QString TX11KeyMap::KeyName(quint32 AVirtualKey) const {
    for (xcb_keysym_t Keysym : KeysymsOfVirtualKey(AVirtualKey)) {
        if (KeycodesOf(Keysym).isEmpty())
            continue;
        // Latin-1 keysyms are their own code points; Unicode keysyms carry one plus 0x01000000.
        char32_t CodePoint = 0;
        if ((Keysym >= 0x21 && Keysym <= 0x7E) || (Keysym >= 0xA1 && Keysym <= 0xFF))
            CodePoint = Keysym;
        else if (Keysym >= 0x01000100 && Keysym <= 0x0110FFFF)
            CodePoint = Keysym - 0x01000000;
        if (CodePoint != 0)
            return QString::fromUcs4(&CodePoint, 1).toUpper();
        if (const char* Name = XKeysymToString(Keysym))
            return QString::fromLatin1(Name);
    }
    return QString();
}

quint32 TX11KeyMap::VirtualKeyOfKeycode(quint32 AKeycode) const {
    if (FKeysymsPerKeycode == 0 || AKeycode < FMinKeycode)
        return 0;
    const qsizetype First = qsizetype(AKeycode - FMinKeycode) * FKeysymsPerKeycode;
    for (int Column = 0; Column < qMin(FKeysymsPerKeycode, 2); ++Column) {
        if (First + Column >= FKeysyms.size())
            break;
        if (const quint32 Key = VirtualKeyOfKeysym(FKeysyms[First + Column]))
            return Key;
    }
    return 0;
}

quint32 VirtualKeyOfKeysym(xcb_keysym_t AKeysym) {
    if (AKeysym == 0)
        return 0;
    if (AKeysym >= XK_A && AKeysym <= XK_Z)
        AKeysym += XK_a - XK_A;
    // The left and right variants (0xA0 to 0xA5) come after the plain Shift, Ctrl and Alt codes,
    // so the plain code wins.
    for (quint32 Key = 1; Key <= 0xFF; ++Key) {
        if (KeysymsOfVirtualKey(Key).contains(AKeysym))
            return Key;
    }
    return 0;
}

QList<xcb_keysym_t> KeysymsOfVirtualKey(quint32 AVirtualKey) {
    if (AVirtualKey >= VK_0 && AVirtualKey <= VK_0 + 9)
        return {XK_0 + (AVirtualKey - VK_0)};
    if (AVirtualKey >= VK_A && AVirtualKey <= VK_Z)
        return {XK_a + (AVirtualKey - VK_A)};
    if (AVirtualKey >= VK_F1 && AVirtualKey <= VK_F24)
        return {XK_F1 + (AVirtualKey - VK_F1)};
    if (AVirtualKey >= 0x60 && AVirtualKey <= 0x69) // numeric keypad digits
        return {XK_KP_0 + (AVirtualKey - 0x60)};
    switch (AVirtualKey) {
    case VK_BACK:
        return {XK_BackSpace};
    case VK_TAB:
        return {XK_Tab};
    case 0x0C: // clear
        return {XK_Clear};
    case VK_RETURN:
        return {XK_Return};
    case VK_SHIFT:
        return {XK_Shift_L, XK_Shift_R};
    case VK_CONTROL:
        return {XK_Control_L, XK_Control_R};
    case VK_MENU:
        return {XK_Alt_L, XK_Alt_R};
    case 0x13:
        return {XK_Pause};
    case 0x14:
        return {XK_Caps_Lock};
    case VK_ESCAPE:
        return {XK_Escape};
    case VK_SPACE:
        return {XK_space};
    case VK_PRIOR:
        return {XK_Prior};
    case VK_NEXT:
        return {XK_Next};
    case VK_END:
        return {XK_End};
    case VK_HOME:
        return {XK_Home};
    case VK_LEFT:
        return {XK_Left};
    case VK_UP:
        return {XK_Up};
    case VK_RIGHT:
        return {XK_Right};
    case VK_DOWN:
        return {XK_Down};
    case 0x2C: // print screen
        return {XK_Print};
    case VK_INSERT:
        return {XK_Insert};
    case VK_DELETE:
        return {XK_Delete};
    case 0x2F:
        return {XK_Help};
    case VK_LWIN:
        return {XK_Super_L};
    case VK_RWIN:
        return {XK_Super_R};
    case 0x5D: // application (context menu) key
        return {XK_Menu};
    case 0x6A:
        return {XK_KP_Multiply};
    case 0x6B:
        return {XK_KP_Add};
    case 0x6C:
        return {XK_KP_Separator};
    case 0x6D:
        return {XK_KP_Subtract};
    case 0x6E:
        return {XK_KP_Decimal};
    case 0x6F:
        return {XK_KP_Divide};
    case 0x90:
        return {XK_Num_Lock};
    case 0x91:
        return {XK_Scroll_Lock};
    case 0xA0:
        return {XK_Shift_L};
    case 0xA1:
        return {XK_Shift_R};
    case 0xA2:
        return {XK_Control_L};
    case 0xA3:
        return {XK_Control_R};
    case 0xA4:
        return {XK_Alt_L};
    case 0xA5:
        return {XK_Alt_R};
    case 0xA6:
        return {XF86XK_Back};
    case 0xA7:
        return {XF86XK_Forward};
    case 0xA8:
        return {XF86XK_Refresh};
    case 0xA9:
        return {XF86XK_Stop};
    case 0xAA:
        return {XF86XK_Search};
    case 0xAB:
        return {XF86XK_Favorites};
    case 0xAC:
        return {XF86XK_HomePage};
    case 0xAD:
        return {XF86XK_AudioMute};
    case 0xAE:
        return {XF86XK_AudioLowerVolume};
    case 0xAF:
        return {XF86XK_AudioRaiseVolume};
    case 0xB0:
        return {XF86XK_AudioNext};
    case 0xB1:
        return {XF86XK_AudioPrev};
    case 0xB2:
        return {XF86XK_AudioStop};
    case 0xB3:
        return {XF86XK_AudioPlay};
    case 0xB4:
        return {XF86XK_Mail};
    case 0xBA:
        return {XK_semicolon};
    case 0xBB:
        return {XK_equal};
    case 0xBC:
        return {XK_comma};
    case 0xBD:
        return {XK_minus};
    case 0xBE:
        return {XK_period};
    case 0xBF:
        return {XK_slash};
    case VK_OEM_3:
        return {XK_grave};
    case 0xDB:
        return {XK_bracketleft};
    case 0xDC:
        return {XK_backslash};
    case 0xDD:
        return {XK_bracketright};
    case 0xDE:
        return {XK_apostrophe};
    case 0xE2: // the extra key beside the left Shift on ISO keyboards
        return {XK_less};
    }
    return {};
}
