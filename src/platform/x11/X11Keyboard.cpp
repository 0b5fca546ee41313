#include "platform/x11/X11Keyboard.h"

#include "platform/x11/X11Connection.h"

#include <QSet>
#include <array>
#include <cstdlib>
#include <xcb/xtest.h>

namespace {

using TKeyBits = std::array<quint8, 32>;

// One bit per keycode: set while the key is down.
TKeyBits QueryKeyBits(xcb_connection_t* AConnection) {
    TKeyBits Bits{};
    if (xcb_query_keymap_reply_t* Reply =
            xcb_query_keymap_reply(AConnection, xcb_query_keymap(AConnection), nullptr)) {
        std::copy(std::begin(Reply->keys), std::end(Reply->keys), Bits.begin());
        std::free(Reply);
    }
    return Bits;
}

bool IsBitSet(const TKeyBits& ABits, xcb_keycode_t AKeycode) {
    return (ABits[AKeycode / 8] >> (AKeycode % 8)) & 1;
}

} // namespace

TX11Keyboard::TX11Keyboard(std::shared_ptr<TX11Connection> AConnection)
    : FConnection(std::move(AConnection)) {}

bool TX11Keyboard::IsKeyDown(quint32 AVirtualKey) {
    const QList<xcb_keycode_t> Keycodes = FConnection->KeyMap().KeycodesOfVirtualKey(AVirtualKey);
    if (Keycodes.isEmpty())
        return false;
    const TKeyBits Bits = QueryKeyBits(FConnection->Handle());
    for (xcb_keycode_t Keycode : Keycodes) {
        if (IsBitSet(Bits, Keycode))
            return true;
    }
    return false;
}

void TX11Keyboard::SendKeys(const TKeyEvent* AEvents, int ACount) {
    xcb_connection_t* Connection = FConnection->Handle();
    const TX11KeyMap& KeyMap = FConnection->KeyMap();
    const TKeyBits DownBefore = QueryKeyBits(Connection);
    // Keys this batch presses: their key-up releases what was pressed.
    QSet<xcb_keycode_t> PressedHere;
    auto Fake = [&](quint8 AType, xcb_keycode_t AKeycode) {
        xcb_test_fake_input(Connection, AType, AKeycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0,
                            0);
    };
    for (int I = 0; I < ACount; ++I) {
        const QList<xcb_keycode_t> Keycodes = KeyMap.KeycodesOfVirtualKey(AEvents[I].VirtualKey);
        if (Keycodes.isEmpty())
            continue;
        if (!AEvents[I].KeyUp) {
            Fake(XCB_KEY_PRESS, Keycodes.first());
            PressedHere.insert(Keycodes.first());
            continue;
        }
        // A key-up of Ctrl releases whichever Ctrl key is down, left or right.
        bool Released = false;
        for (xcb_keycode_t Keycode : Keycodes) {
            if (PressedHere.remove(Keycode) || IsBitSet(DownBefore, Keycode)) {
                Fake(XCB_KEY_RELEASE, Keycode);
                Released = true;
            }
        }
        if (!Released)
            Fake(XCB_KEY_RELEASE, Keycodes.first());
    }
    // A round trip: the server has taken the whole batch before this returns.
    std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
}

QString TX11Keyboard::KeyName(quint32 AVirtualKey) {
    return FConnection->KeyMap().KeyName(AVirtualKey);
}

quint32 TX11Keyboard::VirtualKeyOfScanCode(quint32 AScanCode) {
    return FConnection->KeyMap().VirtualKeyOfKeycode(AScanCode);
}
