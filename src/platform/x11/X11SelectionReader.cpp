#include "platform/x11/X11SelectionReader.h"

#include <xcb/xfixes.h>

#include <QElapsedTimer>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Asks for the whole property at once: the length is counted in 32-bit units.
constexpr uint32_t WholeProperty = 0x1FFFFFFF;

template <typename T> struct TFreeReply {
    void operator()(T* AReply) const { std::free(AReply); }
};
template <typename T> using TReply = std::unique_ptr<T, TFreeReply<T>>;

} // namespace

TX11SelectionReader::TX11SelectionReader() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    FConnection = connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    // An unmapped window receives the converted values and the property changes of INCR.
    FWindow = xcb_generate_id(connection);
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK,
                      &eventMask);
    FClipboardAtom = Atom("CLIPBOARD");
    FPropertyAtom = Atom("STASHWELL_SELECTION");
    FIncrAtom = Atom("INCR");
    FTimeAtom = Atom("STASHWELL_TIME");

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        TReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, 1, 0), nullptr));
        if (version) {
            FHasXFixes = true;
            FXFixesFirstEvent = xfixes->first_event;
            xcb_xfixes_select_selection_input(
                connection, FWindow, FClipboardAtom,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    xcb_flush(connection);
}

TX11SelectionReader::~TX11SelectionReader() {
    if (FConnection)
        xcb_disconnect(FConnection);
}

int TX11SelectionReader::SocketDescriptor() const {
    return FConnection ? xcb_get_file_descriptor(FConnection) : -1;
}

xcb_atom_t TX11SelectionReader::Atom(const QByteArray& AName) {
    if (!FConnection)
        return XCB_NONE;
    const auto known = FAtoms.constFind(AName);
    if (known != FAtoms.cend())
        return known.value();
    TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, uint16_t(AName.size()), AName.constData()),
        nullptr));
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    if (atom != XCB_NONE) {
        FAtoms.insert(AName, atom);
        FAtomNames.insert(atom, AName);
    }
    return atom;
}

QByteArray TX11SelectionReader::AtomName(xcb_atom_t AAtom) {
    if (!FConnection || AAtom == XCB_NONE)
        return QByteArray();
    const auto known = FAtomNames.constFind(AAtom);
    if (known != FAtomNames.cend())
        return known.value();
    TReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(FConnection, xcb_get_atom_name(FConnection, AAtom), nullptr));
    if (!reply)
        return QByteArray();
    const QByteArray name(xcb_get_atom_name_name(reply.get()),
                          xcb_get_atom_name_name_length(reply.get()));
    FAtomNames.insert(AAtom, name);
    FAtoms.insert(name, AAtom);
    return name;
}

xcb_window_t TX11SelectionReader::SelectionOwner() {
    if (!FConnection)
        return XCB_NONE;
    TReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        FConnection, xcb_get_selection_owner(FConnection, FClipboardAtom), nullptr));
    return reply ? reply->owner : XCB_NONE;
}

xcb_timestamp_t TX11SelectionReader::ServerTime() {
    if (!FConnection)
        return XCB_CURRENT_TIME;
    // Appending nothing to a property still stamps a property event with the server's time.
    xcb_change_property(FConnection, XCB_PROP_MODE_APPEND, FWindow, FTimeAtom, XCB_ATOM_INTEGER, 32,
                        0, nullptr);
    xcb_flush(FConnection);
    TEventPtr event = WaitForEvent(
        [&](TEventPtr AEvent) {
            if ((AEvent->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                return false;
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(AEvent);
            return notify->window == FWindow && notify->atom == FTimeAtom;
        },
        200);
    if (!event)
        return XCB_CURRENT_TIME;
    const xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
    std::free(event);
    return time;
}

void TX11SelectionReader::SendTimeTo(xcb_window_t AWindow, xcb_timestamp_t ATime) {
    if (!FConnection)
        return;
    xcb_selection_notify_event_t event{};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = ATime;
    event.requestor = AWindow;
    event.selection = FTimeAtom;
    event.target = FTimeAtom;
    event.property = XCB_NONE;
    char padded[32] = {};
    std::memcpy(padded, &event, sizeof event);
    xcb_send_event(FConnection, 0, AWindow, XCB_EVENT_MASK_NO_EVENT, padded);
    xcb_flush(FConnection);
}

TX11SelectionReader::TResult TX11SelectionReader::Read(xcb_atom_t ATarget, int ASilenceMs,
                                                       QByteArray& AData) {
    AData.clear();
    if (!FConnection || ATarget == XCB_NONE)
        return TResult::Refused;
    xcb_delete_property(FConnection, FWindow, FPropertyAtom);
    xcb_convert_selection(FConnection, FWindow, FClipboardAtom, ATarget, FPropertyAtom,
                          XCB_CURRENT_TIME);
    xcb_flush(FConnection);

    xcb_atom_t property = XCB_NONE;
    TEventPtr notify = WaitForEvent(
        [&](TEventPtr AEvent) {
            if ((AEvent->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                return false;
            auto* event = reinterpret_cast<xcb_selection_notify_event_t*>(AEvent);
            return event->requestor == FWindow && event->selection == FClipboardAtom &&
                   event->target == ATarget;
        },
        ASilenceMs);
    if (!notify)
        return TResult::TimedOut;
    property = reinterpret_cast<xcb_selection_notify_event_t*>(notify)->property;
    std::free(notify);
    if (property == XCB_NONE)
        return TResult::Refused;

    xcb_atom_t type = XCB_NONE;
    if (!TakeProperty(AData, &type))
        return TResult::Refused;
    if (type != FIncrAtom)
        return TResult::Ok;

    // INCR: deleting the property asks for the next chunk; an empty chunk ends the transfer.
    AData.clear();
    for (;;) {
        TEventPtr chunk = WaitForEvent(
            [&](TEventPtr AEvent) {
                if ((AEvent->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                    return false;
                auto* event = reinterpret_cast<xcb_property_notify_event_t*>(AEvent);
                return event->window == FWindow && event->atom == FPropertyAtom &&
                       event->state == XCB_PROPERTY_NEW_VALUE;
            },
            ASilenceMs);
        if (!chunk)
            return TResult::TimedOut;
        std::free(chunk);
        QByteArray part;
        if (!TakeProperty(part, nullptr))
            return TResult::Refused;
        if (part.isEmpty())
            return TResult::Ok;
        AData += part;
    }
}

bool TX11SelectionReader::TakeProperty(QByteArray& AData, xcb_atom_t* AType) {
    TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(FConnection,
                               xcb_get_property(FConnection, 1, FWindow, FPropertyAtom,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, WholeProperty),
                               nullptr));
    xcb_flush(FConnection); // the deletion tells an INCR owner to send the next chunk
    if (!reply)
        return false;
    if (AType)
        *AType = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    AData = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    return true;
}

void TX11SelectionReader::ProcessEvents() {
    if (!FConnection)
        return;
    while (TEventPtr event = xcb_poll_for_event(FConnection)) {
        HandleOtherEvent(event);
        std::free(event);
    }
}

void TX11SelectionReader::ProcessQueuedEvents() {
    if (!FConnection)
        return;
    while (TEventPtr event = xcb_poll_for_queued_event(FConnection)) {
        HandleOtherEvent(event);
        std::free(event);
    }
}

TX11SelectionReader::TEventPtr
TX11SelectionReader::WaitForEvent(const std::function<bool(TEventPtr)>& AMatches, int ATimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (TEventPtr event = xcb_poll_for_event(FConnection)) {
            if (AMatches(event))
                return event;
            HandleOtherEvent(event);
            std::free(event);
        }
        if (xcb_connection_has_error(FConnection))
            return nullptr;
        const qint64 left = ATimeoutMs - clock.elapsed();
        if (left <= 0)
            return nullptr;
        pollfd descriptor{xcb_get_file_descriptor(FConnection), POLLIN, 0};
        poll(&descriptor, 1, int(left));
    }
}

void TX11SelectionReader::HandleOtherEvent(TEventPtr AEvent) {
    if (FHasXFixes &&
        (AEvent->response_type & 0x7F) == FXFixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        auto* event = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(AEvent);
        if (event->selection == FClipboardAtom)
            ++FOwnerChanges;
    }
}
