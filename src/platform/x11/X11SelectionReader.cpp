/*
 * Reads the CLIPBOARD selection over a private xcb connection that the constructor opens, with a
 * hidden input-only window to receive the answers and property changes, and, when XFixes is
 * present, notice of each owner change. Read asks the owner to convert the selection into a
 * property taken from FProperties. It waits for the SelectionNotify through WaitForEvent, then
 * takes the value with TakeProperty, or collects the parts in ReadParts when the value comes by
 * INCR. While any wait runs, each unmatched event goes to HandleOtherEvent, the same handler
 * ProcessEvents uses. That handler deletes late answers and abandoned INCR parts and counts owner
 * changes. Public calls return XCB_NONE, -1, Refused or nothing when the connection could not be
 * opened.
 */
#include "platform/x11/X11SelectionReader.h"

#include "platform/x11/X11SelectionNotify.h"

#include <xcb/xfixes.h>

#include <poll.h>

#include <cstdlib>
#include <memory>

namespace {

// Asks for the whole property at once: the length is counted in 32-bit units.
constexpr uint32_t WholeProperty = 0x1FFFFFFF;

// xcb allocates replies with malloc, so they are released with free; TReply does it on every
// return path.
template <typename T> struct TFreeReply {
    void operator()(T* AReply) const { std::free(AReply); }
};
template <typename T> using TReply = std::unique_ptr<T, TFreeReply<T>>;

} // namespace

TX11SelectionReader::TX11SelectionReader()
    : FProperties([this](int AIndex) {
          return Atom("STASHWELL_SELECTION_" + QByteArray::number(AIndex));
      }) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected. FConnection stays null, so IsConnected reports false.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    FConnection = connection;
    // The first screen in the setup provides the parent and the visual for the window.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    // An unmapped window receives the converted values and the property changes of INCR.
    FWindow = xcb_generate_id(connection);
    // Without this mask no PropertyNotify would arrive, and both ServerTime and ReadParts wait for
    // one.
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK,
                      &eventMask);
    FClipboardAtom = Atom("CLIPBOARD");
    FIncrAtom = Atom("INCR");
    FTimeAtom = Atom("STASHWELL_TIME");

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        // XFixes requires QueryVersion before its other requests; when no reply comes, FHasXFixes
        // stays false and owner changes are not counted.
        TReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, 1, 0), nullptr));
        if (version) {
            FHasXFixes = true;
            // XFixes event codes start at this offset; HandleOtherEvent adds it to recognise the
            // selection event.
            FXFixesFirstEvent = xfixes->first_event;
            xcb_xfixes_select_selection_input(
                connection, FWindow, FClipboardAtom,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    // Sends the buffered window creation and selection input requests.
    xcb_flush(connection);
}

TX11SelectionReader::~TX11SelectionReader() {
    if (FConnection)
        xcb_disconnect(FConnection);
}

int TX11SelectionReader::SocketDescriptor() const {
    return FConnection ? xcb_get_file_descriptor(FConnection) : -1;
}

// Names are cached in both directions. A failed intern is not cached, so it is retried on the next
// call. With only_if_exists 0, the server creates the atom when it is new.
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

QByteArrayList TX11SelectionReader::AtomNames(const QList<xcb_atom_t>& AAtoms) {
    QByteArrayList names;
    if (!FConnection)
        return names;
    QHash<xcb_atom_t, xcb_get_atom_name_cookie_t> asked;
    // All requests go out before any reply is read, so the names cost one round trip. Each
    // uncached atom is asked for once, even when it is listed several times.
    for (xcb_atom_t atom : AAtoms)
        if (atom != XCB_NONE && !FAtomNames.contains(atom) && !asked.contains(atom))
            asked.insert(atom, xcb_get_atom_name(FConnection, atom));
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        TReply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(FConnection, it.value(), nullptr));
        if (!reply)
            continue;
        const QByteArray name(xcb_get_atom_name_name(reply.get()),
                              xcb_get_atom_name_name_length(reply.get()));
        FAtomNames.insert(it.key(), name);
        FAtoms.insert(name, it.key());
    }
    // The result keeps the input's length and order; XCB_NONE and atoms without a reply give an
    // empty name. For example, [A, XCB_NONE, A] gives [name of A, "", name of A] from a single
    // request.
    for (xcb_atom_t atom : AAtoms)
        names.append(FAtomNames.value(atom));
    return names;
}

xcb_window_t TX11SelectionReader::SelectionOwner() {
    if (!FConnection)
        return XCB_NONE;
    TReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        FConnection, xcb_get_selection_owner(FConnection, FClipboardAtom), nullptr));
    // XCB_NONE both when the selection has no owner and when no reply came.
    return reply ? reply->owner : XCB_NONE;
}

xcb_timestamp_t TX11SelectionReader::ServerTime() {
    if (!FConnection)
        return XCB_CURRENT_TIME;
    // Appending nothing to a property still stamps a property event with the server's time.
    xcb_change_property(FConnection, XCB_PROP_MODE_APPEND, FWindow, FTimeAtom, XCB_ATOM_INTEGER, 32,
                        0, nullptr);
    xcb_flush(FConnection);
    // Waits at most 200 ms for the notify about this window's own property; other events are
    // handled meanwhile.
    TEventPtr event = WaitForEvent(
        [&](TEventPtr AEvent) {
            // Masking with 0x7F clears the bit that marks events delivered through SendEvent, so
            // those match as well.
            if ((AEvent->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                return false;
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(AEvent);
            return notify->window == FWindow && notify->atom == FTimeAtom;
        },
        QDeadlineTimer(200));
    if (!event)
        return XCB_CURRENT_TIME;
    const xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
    // WaitForEvent hands the matched event to its caller, who frees it.
    std::free(event);
    return time;
}

void TX11SelectionReader::SendTimeTo(xcb_window_t AWindow, xcb_timestamp_t ATime) {
    if (!FConnection)
        return;
    // Selection and target both carry FTimeAtom and the property is None, so the event names no
    // real selection; only its time field carries data.
    xcb_selection_notify_event_t event{};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = ATime;
    event.requestor = AWindow;
    event.selection = FTimeAtom;
    event.target = FTimeAtom;
    event.property = XCB_NONE;
    SendNotifyEvent(FConnection, event);
}

TX11SelectionReader::TResult TX11SelectionReader::Read(xcb_atom_t ATarget, const TLimits& ALimits,
                                                       QByteArray& AData) {
    AData.clear();
    if (!FConnection || ATarget == XCB_NONE)
        return TResult::Refused;
    // Each request gets a property of its own; when FProperties has none to give, the read is
    // refused.
    const xcb_atom_t property = FProperties.Acquire();
    if (property == XCB_NONE)
        return TResult::Refused;
    // The property starts empty, so the value taken afterwards can only be the owner's answer.
    xcb_delete_property(FConnection, FWindow, property);
    xcb_convert_selection(FConnection, FWindow, FClipboardAtom, ATarget, property,
                          XCB_CURRENT_TIME);
    xcb_flush(FConnection);

    // The earlier of the two limits applies. With AnswerMs 500 and a Deadline 200 ms away, the
    // wait lasts 200 ms.
    QDeadlineTimer answerDeadline(ALimits.AnswerMs);
    if (ALimits.Deadline < answerDeadline)
        answerDeadline = ALimits.Deadline;
    TEventPtr notify = WaitForEvent(
        [&](TEventPtr AEvent) {
            if ((AEvent->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                return false;
            auto* event = reinterpret_cast<xcb_selection_notify_event_t*>(AEvent);
            if (event->requestor != FWindow || event->selection != FClipboardAtom ||
                event->target != ATarget)
                return false;
            // A property of None is the owner's refusal and is still taken as this request's
            // answer.
            if (event->property != XCB_NONE && event->property != property)
                return false; // the answer to another request
            // A notify that FProperties reports as late is not this read's answer. WaitForEvent
            // passes it on to HandleOtherEvent.
            return !FProperties.IsLateAnswer(event->property, ATarget);
        },
        answerDeadline);
    if (!notify) {
        // The property is handed back with its target, so that an answer arriving later is
        // recognised by TakeLateAnswer and deleted unread.
        FProperties.Abandon(property, ATarget, false);
        return TResult::TimedOut;
    }
    const xcb_atom_t answered = reinterpret_cast<xcb_selection_notify_event_t*>(notify)->property;
    std::free(notify);
    if (answered == XCB_NONE)
        return TResult::Refused;

    xcb_atom_t type = XCB_NONE;
    bool tooLarge = false;
    // TakeProperty also deletes the property. For INCR, that deletion is what starts the transfer
    // of parts.
    if (!TakeProperty(property, ALimits.MaxBytes, AData, &type, &tooLarge))
        return tooLarge ? TResult::TooLarge : TResult::Refused;
    if (type != FIncrAtom)
        return TResult::Ok;
    // INCR: the value is a lower bound of the size.
    qint64 sizeHint = 0;
    // The first 32-bit item is read in host order, since xcb delivers format-32 data in the
    // client's byte order. A shorter value leaves the hint at 0.
    if (AData.size() >= qsizetype(sizeof(quint32)))
        sizeHint = *reinterpret_cast<const quint32*>(AData.constData());
    AData.clear();
    return ReadParts(property, sizeHint, ALimits, AData);
}

TX11SelectionReader::TResult TX11SelectionReader::ReadParts(xcb_atom_t AProperty, qint64 ASizeHint,
                                                            const TLimits& ALimits,
                                                            QByteArray& AData) {
    // Deleting the property asked for the first part; an empty part ends the transfer. A
    // transfer given up is left to run out: its parts are deleted unread as they come.
    auto giveUp = [&](TResult AResult) {
        // The property is marked as an abandoned incremental transfer; HandleOtherEvent then
        // deletes each later part through TakeAbandonedValue.
        FProperties.Abandon(AProperty, XCB_NONE, true);
        AData.clear();
        return AResult;
    };
    // Gives up before any part arrives: a hint of 10 MB against a MaxBytes of 1 MB returns
    // TooLarge at once.
    if (ALimits.MaxBytes > 0 && ASizeHint > ALimits.MaxBytes)
        return giveUp(TResult::TooLarge);
    // The reservation is capped at 1 GiB, so a huge hint cannot demand a huge allocation up front.
    AData.reserve(qsizetype(qMin<qint64>(ASizeHint, 1 << 30)));
    for (;;) {
        TEventPtr part = WaitForEvent(
            [&](TEventPtr AEvent) {
                if ((AEvent->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                    return false;
                auto* event = reinterpret_cast<xcb_property_notify_event_t*>(AEvent);
                // Only new values count; the notify about this reader's own deletion of the
                // property has state Deleted and is skipped.
                return event->window == FWindow && event->atom == AProperty &&
                       event->state == XCB_PROPERTY_NEW_VALUE;
            },
            ALimits.Deadline);
        if (!part)
            return giveUp(TResult::TimedOut);
        std::free(part);
        QByteArray value;
        // Parts are taken without a per-part limit; the total is checked below instead.
        if (!TakeProperty(AProperty, 0, value, nullptr, nullptr))
            return giveUp(TResult::Refused);
        if (value.isEmpty())
            return TResult::Ok;
        // With MaxBytes 1000, 900 bytes collected and a 200-byte part, 1100 exceeds the limit and
        // the whole transfer is given up.
        if (ALimits.MaxBytes > 0 && AData.size() + value.size() > ALimits.MaxBytes)
            return giveUp(TResult::TooLarge);
        AData += value;
    }
}

bool TX11SelectionReader::TakeProperty(xcb_atom_t AProperty, qint64 AMaxBytes, QByteArray& AData,
                                       xcb_atom_t* AType, bool* ATooLarge) {
    // A value past the limit is not sent whole: only one unit more than the limit is asked for.
    const uint32_t length =
        AMaxBytes > 0 ? uint32_t(qMin<qint64>(AMaxBytes / 4 + 1, WholeProperty)) : WholeProperty;
    // With delete set, the server deletes the property after this read, but only when nothing was
    // left unread.
    TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        FConnection,
        xcb_get_property(FConnection, 1, FWindow, AProperty, XCB_GET_PROPERTY_TYPE_ANY, 0, length),
        nullptr));
    if (reply && reply->bytes_after > 0) // not deleted by the request, which left a part unread
        xcb_delete_property(FConnection, FWindow, AProperty);
    xcb_flush(FConnection); // the deletion tells an INCR owner to send the next part
    if (!reply)
        return false;
    const int size = xcb_get_property_value_length(reply.get());
    // Something left unread means the value exceeded the requested length; AData and AType are
    // left untouched on every failure.
    if (reply->bytes_after > 0 || (AMaxBytes > 0 && size > AMaxBytes)) {
        if (ATooLarge)
            *ATooLarge = true;
        return false;
    }
    if (AType)
        *AType = reply->type;
    AData = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), size);
    return true;
}

void TX11SelectionReader::ProcessEvents() {
    if (!FConnection)
        return;
    // xcb_poll_for_event also reads the socket, unlike the queued variant below; HandleOtherEvent
    // never keeps an event, so each one is freed here.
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
TX11SelectionReader::WaitForEvent(const std::function<bool(TEventPtr)>& AMatches,
                                  const QDeadlineTimer& ADeadline) {
    // Queued events are drained first; only when none matches does the loop sleep in poll and then
    // drain again.
    for (;;) {
        while (TEventPtr event = xcb_poll_for_event(FConnection)) {
            if (AMatches(event))
                return event;
            HandleOtherEvent(event);
            std::free(event);
        }
        // A broken connection ends the wait with nullptr, just like a time-out.
        if (xcb_connection_has_error(FConnection))
            return nullptr;
        // remainingTime is -1 for a Forever deadline, which becomes an endless poll, and 0 once
        // the deadline has passed.
        const qint64 left = ADeadline.remainingTime();
        if (left == 0)
            return nullptr;
        pollfd descriptor{xcb_get_file_descriptor(FConnection), POLLIN, 0};
        // The timeout is capped to fit poll's int argument. Its result is ignored: the next round
        // of the loop looks at the queue again either way.
        poll(&descriptor, 1, left < 0 ? -1 : int(qMin<qint64>(left, 1 << 30)));
    }
}

void TX11SelectionReader::HandleOtherEvent(TEventPtr AEvent) {
    const uint8_t type = AEvent->response_type & 0x7F;
    if (type == XCB_SELECTION_NOTIFY) {
        // The late answer of a read given up: its value is deleted unread.
        auto* event = reinterpret_cast<xcb_selection_notify_event_t*>(AEvent);
        // Only an answer that FProperties claims as late for this window is deleted. Other
        // SelectionNotify events are dropped.
        if (event->requestor == FWindow &&
            FProperties.TakeLateAnswer(event->property, event->target)) {
            xcb_delete_property(FConnection, FWindow, event->property);
            xcb_flush(FConnection);
        }
        return;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        auto* event = reinterpret_cast<xcb_property_notify_event_t*>(AEvent);
        // Deleting an abandoned INCR part tells the owner to send the next one, so the transfer
        // runs out until its empty closing part.
        if (event->window == FWindow && event->state == XCB_PROPERTY_NEW_VALUE &&
            FProperties.TakeAbandonedValue(event->atom)) {
            xcb_delete_property(FConnection, FWindow, event->atom);
            xcb_flush(FConnection);
        }
        return;
    }
    if (FHasXFixes &&
        (AEvent->response_type & 0x7F) == FXFixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        auto* event = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(AEvent);
        if (event->selection == FClipboardAtom)
            ++FOwnerChanges;
    }
}
