/*
 * Registers global hotkeys as passive key grabs on the root window of the shared connection and
 * turns matching key presses into HotkeyMessage signals. Each hotkey is grabbed with and without
 * Caps Lock and Num Lock, so neither lock stops it. A press marks its grab as down and starts a
 * timer that queries the keyboard until every held hotkey key is up; this lets no-repeat hotkeys
 * ignore auto-repeat.
 */
#include "platform/x11/X11GlobalHotkeys.h"

#include "input/HotkeyTypes.h"
#include "platform/x11/X11Connection.h"

#include <QTimer>
#include <cstdlib>

namespace {

// How often a held hotkey key is checked for having come up.
constexpr int HeldKeyPollMs = 20;

bool IsKeyDown(xcb_connection_t* AConnection, xcb_keycode_t AKeycode) {
    bool Down = false;
    if (xcb_query_keymap_reply_t* Reply =
            xcb_query_keymap_reply(AConnection, xcb_query_keymap(AConnection), nullptr)) {
        // The keymap reply holds one bit per keycode, eight per byte, so keycode 38 is bit 6 of
        // byte 4; a failed query counts as up.
        Down = (Reply->keys[AKeycode / 8] >> (AKeycode % 8)) & 1;
        std::free(Reply);
    }
    return Down;
}

} // namespace

TX11GlobalHotkeys::TX11GlobalHotkeys(std::shared_ptr<TX11Connection> AConnection, QObject* AParent)
    : TGlobalHotkeys(AParent), FConnection(std::move(AConnection)) {
    FHeldKeyTimer = new QTimer(this);
    FHeldKeyTimer->setInterval(HeldKeyPollMs);
    connect(FHeldKeyTimer, &QTimer::timeout, this, &TX11GlobalHotkeys::PollHeldKeys);
    if (FConnection)
        FConnection->AddEventHandler(
            this, [this](const xcb_generic_event_t& AEvent) { HandleEvent(AEvent); });
}

TX11GlobalHotkeys::~TX11GlobalHotkeys() {
    // With no usable connection nothing can be ungrabbed; otherwise every grab is released and the
    // requests are flushed before the object goes.
    if (!IsReady())
        return;
    for (const TGrab& Grab : FGrabs)
        Ungrab(Grab);
    xcb_flush(FConnection->Handle());
}

bool TX11GlobalHotkeys::IsReady() const {
    return FConnection && !FConnection->HasError();
}

bool TX11GlobalHotkeys::RegisterHotkey(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey) {
    if (!IsReady())
        return false;
    // Registering an id again first drops its old grab, so one id holds at most one combination.
    UnregisterHotkey(AHotkeyId);
    const TX11KeyMap& KeyMap = FConnection->KeyMap();
    const QList<xcb_keycode_t> Keycodes = KeyMap.KeycodesOfVirtualKey(AVirtualKey);
    if (Keycodes.isEmpty())
        return false;
    TGrab Grab;
    Grab.Id = AHotkeyId;
    Grab.Modifiers = AModifiers;
    Grab.VirtualKey = AVirtualKey;
    // When the map gives several keycodes for the key, only the first is grabbed.
    Grab.Keycode = Keycodes.first();
    Grab.Mask = KeyMap.ModifierMaskOfFlags(AModifiers);
    Grab.NoRepeat = (AModifiers & MOD_NOREPEAT) != 0;
    // The server would let us grab our own combination twice; a second id must not take it.
    for (const TGrab& Other : FGrabs) {
        if (Other.Keycode == Grab.Keycode && Other.Mask == Grab.Mask)
            return false;
    }

    xcb_connection_t* Connection = FConnection->Handle();
    const QList<quint16> Variants = LockVariants(Grab.Mask);
    QList<xcb_void_cookie_t> Cookies;
    // All four grabs are sent before any answer is awaited.
    for (quint16 Mask : Variants)
        Cookies.append(xcb_grab_key_checked(Connection, 0, FConnection->Root(), Mask, Grab.Keycode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Each check waits for the server's answer, so a refusal is known before we return.
    QList<quint16> Granted;
    bool Refused = false;
    for (int I = 0; I < Cookies.size(); ++I) {
        if (xcb_generic_error_t* Error = xcb_request_check(Connection, Cookies[I])) {
            Refused = true;
            std::free(Error);
        } else {
            Granted.append(Variants[I]);
        }
    }
    // A refusal of any variant undoes the variants already granted, so a hotkey is either fully
    // grabbed or not at all.
    if (Refused) {
        for (quint16 Mask : Granted)
            xcb_ungrab_key(Connection, Grab.Keycode, FConnection->Root(), Mask);
        xcb_flush(Connection);
        return false;
    }
    FGrabs.append(Grab);
    return true;
}

void TX11GlobalHotkeys::UnregisterHotkey(int AHotkeyId) {
    for (int I = 0; I < FGrabs.size(); ++I) {
        if (FGrabs[I].Id != AHotkeyId)
            continue;
        if (IsReady()) {
            Ungrab(FGrabs[I]);
            xcb_flush(FConnection->Handle());
        }
        FGrabs.removeAt(I);
        return;
    }
}

QList<quint16> TX11GlobalHotkeys::LockVariants(quint16 AMask) const {
    // With Ctrl (0x04) and Num Lock on a mask of 0x10, the variants are 0x04, 0x06, 0x14 and 0x16.
    const quint16 NumLock = FConnection->KeyMap().NumLockMask();
    const quint16 CapsLock = XCB_MOD_MASK_LOCK;
    return {AMask, quint16(AMask | CapsLock), quint16(AMask | NumLock),
            quint16(AMask | CapsLock | NumLock)};
}

void TX11GlobalHotkeys::Ungrab(const TGrab& AGrab) {
    for (quint16 Mask : LockVariants(AGrab.Mask))
        xcb_ungrab_key(FConnection->Handle(), AGrab.Keycode, FConnection->Root(), Mask);
}

void TX11GlobalHotkeys::HandleEvent(const xcb_generic_event_t& AEvent) {
    if ((AEvent.response_type & ~0x80) != XCB_KEY_PRESS)
        return;
    const auto& Press = reinterpret_cast<const xcb_key_press_event_t&>(AEvent);
    xcb_connection_t* Connection = FConnection->Handle();
    // Give the keyboard back at once: the grab would otherwise last until the key comes up and
    // swallow everything typed meanwhile, the paste's own Ctrl+V included.
    xcb_ungrab_keyboard(Connection, XCB_CURRENT_TIME);
    xcb_flush(Connection);

    const quint16 Ignored = XCB_MOD_MASK_LOCK | FConnection->KeyMap().NumLockMask();
    // Only the low byte holds the modifier bits; button bits above it and the lock bits are
    // stripped so the state compares with Grab.Mask.
    const quint16 State = Press.state & 0xFF & ~Ignored;
    for (TGrab& Grab : FGrabs) {
        if (Grab.Keycode != Press.detail || Grab.Mask != State)
            continue;
        // Auto-repeat sends further presses while the key stays down; a no-repeat hotkey ignores
        // them until polling sees the key up.
        if (Grab.NoRepeat && Grab.Down)
            return;
        Grab.Down = true;
        FHeldKeyTimer->start();
        Q_EMIT HotkeyMessage(Grab.Id, Grab.Modifiers, Grab.VirtualKey);
        return;
    }
}

void TX11GlobalHotkeys::PollHeldKeys() {
    bool AnyDown = false;
    for (TGrab& Grab : FGrabs) {
        // Only keys marked down are queried; once all of them are up the timer stops until the
        // next press restarts it.
        if (Grab.Down && IsReady())
            Grab.Down = IsKeyDown(FConnection->Handle(), Grab.Keycode);
        AnyDown = AnyDown || Grab.Down;
    }
    if (!AnyDown)
        FHeldKeyTimer->stop();
}
