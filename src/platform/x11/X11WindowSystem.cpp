/*
 * Answers window queries and performs activation for the desktop on a shared TX11Connection,
 * reading EWMH and ICCCM properties through its Property32 and Atom helpers. Each public method
 * first checks IsReady and returns 0, false or nothing when the connection is missing or has
 * failed. When a window manager announces itself through _NET_SUPPORTING_WM_CHECK on the root
 * window, activation goes through its _NET_ACTIVE_WINDOW client message. Without one, the code
 * uses the input focus as the active window and raises and focuses windows itself.
 */
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Connection.h"

#include <cstdlib>

namespace {

// ICCCM WM_STATE values.
constexpr quint32 IconicState = 3;
// EWMH source indication of a pager or taskbar: the window manager follows it without the
// focus-stealing checks it applies to applications.
constexpr quint32 SourcePager = 2;

} // namespace

// The connection is shared; this object holds one of its owners.
TX11WindowSystem::TX11WindowSystem(std::shared_ptr<TX11Connection> AConnection)
    : FConnection(std::move(AConnection)) {}

bool TX11WindowSystem::IsReady() const {
    return FConnection && !FConnection->HasError();
}

bool TX11WindowSystem::HasWindowManager() {
    // Called only after IsReady has passed. Any window listed on the root's
    // _NET_SUPPORTING_WM_CHECK counts as a present window manager.
    return !FConnection
                ->Property32(FConnection->Root(), FConnection->Atom("_NET_SUPPORTING_WM_CHECK"),
                             XCB_ATOM_WINDOW)
                .isEmpty();
}

TWindowId TX11WindowSystem::ActiveWindow() {
    if (!IsReady())
        return 0;
    const QList<quint32> Active = FConnection->Property32(
        FConnection->Root(), FConnection->Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!Active.isEmpty())
        return Active.first();
    // A window manager that sets no active window means none is active; the input focus is
    // consulted only when there is no window manager.
    if (HasWindowManager())
        return 0;
    // Without a window manager the focus window is the nearest thing to an active window.
    xcb_connection_t* Connection = FConnection->Handle();
    TWindowId Focus = 0;
    if (xcb_get_input_focus_reply_t* Reply =
            xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr)) {
        // Checking above XCB_INPUT_FOCUS_POINTER_ROOT excludes both None and PointerRoot, and the
        // root itself is excluded as well, so these all give 0.
        if (Reply->focus != FConnection->Root() && Reply->focus > XCB_INPUT_FOCUS_POINTER_ROOT)
            Focus = Reply->focus;
        std::free(Reply);
    }
    return Focus;
}

bool TX11WindowSystem::WindowExists(TWindowId AWindow) {
    if (!IsReady() || AWindow == 0)
        return false;
    xcb_connection_t* Connection = FConnection->Handle();
    xcb_get_window_attributes_reply_t* Reply = xcb_get_window_attributes_reply(
        Connection, xcb_get_window_attributes(Connection, xcb_window_t(AWindow)), nullptr);
    // Only whether a reply came matters. A window that no longer exists produces an error and so a
    // null reply.
    std::free(Reply);
    return Reply != nullptr;
}

bool TX11WindowSystem::IsWindowVisible(TWindowId AWindow) {
    if (!IsReady() || AWindow == 0)
        return false;
    xcb_connection_t* Connection = FConnection->Handle();
    bool Mapped = false;
    if (xcb_get_window_attributes_reply_t* Reply = xcb_get_window_attributes_reply(
            Connection, xcb_get_window_attributes(Connection, xcb_window_t(AWindow)), nullptr)) {
        // Unviewable, that is mapped under an unmapped ancestor, also counts as mapped.
        Mapped = Reply->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(Reply);
    }
    // A minimised window is unmapped by the window manager but still counts as shown.
    return Mapped || IsWindowMinimized(AWindow);
}

bool TX11WindowSystem::IsWindowMinimized(TWindowId AWindow) {
    if (!IsReady() || AWindow == 0)
        return false;
    const xcb_window_t Window = xcb_window_t(AWindow);
    const QList<quint32> States =
        FConnection->Property32(Window, FConnection->Atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    // The EWMH hidden state is checked first. Otherwise the ICCCM WM_STATE property, whose type is
    // WM_STATE itself, is consulted. A first item of 3 means iconic.
    if (States.contains(FConnection->Atom("_NET_WM_STATE_HIDDEN")))
        return true;
    const xcb_atom_t WmState = FConnection->Atom("WM_STATE");
    const QList<quint32> IcccmState = FConnection->Property32(Window, WmState, WmState);
    return !IcccmState.isEmpty() && IcccmState.first() == IconicState;
}

TWindowId TX11WindowSystem::WindowAbove(TWindowId AWindow) {
    if (!IsReady() || AWindow == 0)
        return 0;
    // Bottom to top, as the window manager stacks its clients.
    const QList<quint32> Stacking = FConnection->Property32(
        FConnection->Root(), FConnection->Atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    const qsizetype Index = Stacking.indexOf(quint32(AWindow));
    // Absent from the list or topmost gives 0. With stacking [A, B, C], B gives C and C gives 0.
    if (Index < 0 || Index + 1 >= Stacking.size())
        return 0;
    return Stacking[Index + 1];
}

void TX11WindowSystem::RestoreWindow(TWindowId AWindow) {
    if (!IsReady() || AWindow == 0)
        return;
    // Mapping an iconic window asks the window manager to show it again (ICCCM); the activation
    // request does the same for window managers that only follow EWMH.
    xcb_map_window(FConnection->Handle(), xcb_window_t(AWindow));
    SendActivationRequest(AWindow);
}

void TX11WindowSystem::ActivateWindow(TWindowId AWindow) {
    if (!IsReady() || AWindow == 0)
        return;
    // A window manager would undo direct restacking and focus, so it is asked instead.
    if (HasWindowManager()) {
        SendActivationRequest(AWindow);
        return;
    }
    xcb_connection_t* Connection = FConnection->Handle();
    const quint32 Above = XCB_STACK_MODE_ABOVE;
    // Raises the window and gives it the focus directly, using the current time.
    xcb_configure_window(Connection, xcb_window_t(AWindow), XCB_CONFIG_WINDOW_STACK_MODE, &Above);
    xcb_set_input_focus(Connection, XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(AWindow),
                        XCB_CURRENT_TIME);
    xcb_flush(Connection);
}

void TX11WindowSystem::SendActivationRequest(TWindowId AWindow) {
    // EWMH expects this client message on the root with the substructure masks. data32[1] holds
    // the timestamp and data32[2] the requester's active window, 0 here.
    xcb_client_message_event_t Message{};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = xcb_window_t(AWindow);
    Message.type = FConnection->Atom("_NET_ACTIVE_WINDOW");
    Message.data.data32[0] = SourcePager;
    Message.data.data32[1] = XCB_CURRENT_TIME;
    Message.data.data32[2] = 0;
    xcb_send_event(FConnection->Handle(), 0, FConnection->Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    xcb_flush(FConnection->Handle());
}
