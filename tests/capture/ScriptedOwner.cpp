/*
 * A scripted clipboard owner for tests that answers selection requests late, never, whole, or in
 * INCR parts, and keeps serving other requests meanwhile. OfferAfter starts a thread that waits,
 * takes the clipboard and runs Serve, which keeps two local queues. Request turns each incoming
 * request into a pending answer with a due time. Answer writes that answer once it is due and, for
 * targets sent in parts, opens a transfer. SendPart then sends each next part after the requestor
 * deletes the property. All X traffic stays on that thread; only the list of requested names is
 * shared with callers, under a mutex.
 */
#include "ScriptedOwner.h"
#include "platform/x11/X11SelectionNotify.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Monotonic milliseconds, so due times do not move when the wall clock changes.
qint64 NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A request held until DueMs; Target indexes FTargets.
struct TScriptedOwner::TPending {
    xcb_selection_request_event_t Request;
    int Target; // -1: TARGETS
    qint64 DueMs;
};

// One INCR transfer in progress: Offset counts the bytes of the value already sent, and PartsSent
// counts the parts sent.
struct TScriptedOwner::TTransfer {
    xcb_window_t Requestor;
    xcb_atom_t Property;
    int Target;
    qsizetype Offset = 0;
    int PartsSent = 0;
    qint64 DueMs = -1; // -1: waits for the requestor to delete the property
    // Set once an empty part has gone out, which ends the INCR transfer; Serve then removes it.
    bool Done = false;
};

// Atoms are interned on the constructing thread before any serving thread exists. FTargetAtoms[i]
// belongs to FTargets[i].
TScriptedOwner::TScriptedOwner(const QList<TOwnedTarget>& ATargets, int ATargetsDelayMs)
    : FTargets(ATargets), FTargetsDelayMs(ATargetsDelayMs) {
    FConnection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    FWindow = xcb_generate_id(FConnection);
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    FClipboard = Atom("CLIPBOARD");
    FTargetsAtom = Atom("TARGETS");
    FIncr = Atom("INCR");
    for (const TOwnedTarget& target : FTargets)
        FTargetAtoms.append(Atom(target.Name));
}

TScriptedOwner::~TScriptedOwner() {
    // The flag ends both the start delay and Serve's loop. The thread is joined before its
    // connection is closed.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    xcb_disconnect(FConnection);
}

xcb_atom_t TScriptedOwner::Atom(const QByteArray& AName) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, uint16_t(AName.size()), AName.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

void TScriptedOwner::OfferAfter(int AMilliseconds) {
    // The start delay sleeps in 5 ms steps and ends early when FStop is set. Even then the thread
    // takes the clipboard and calls Serve, which returns at once because FStop is already set.
    FThread = std::thread([this, AMilliseconds] {
        const qint64 due = NowMs() + AMilliseconds;
        while (!FStop && NowMs() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        xcb_set_selection_owner(FConnection, FWindow, FClipboard, XCB_CURRENT_TIME);
        xcb_flush(FConnection);
        Serve();
    });
}

void TScriptedOwner::Serve() {
    QList<TPending> pending;
    QList<TTransfer> transfers;
    while (!FStop) {
        // The poll timeout is the time until the earliest due answer or part, capped at 20 ms so
        // that FStop is checked often. For example, an answer due in 7 ms and a part due in 12 ms
        // give 7. Overdue items give a negative value, which is clamped to 0 below.
        qint64 wait = 20;
        const qint64 now = NowMs();
        for (const TPending& answer : pending)
            wait = qMin(wait, answer.DueMs - now);
        for (const TTransfer& transfer : transfers)
            if (transfer.DueMs >= 0)
                wait = qMin(wait, transfer.DueMs - now);
        pollfd descriptor{xcb_get_file_descriptor(FConnection), POLLIN, 0};
        poll(&descriptor, 1, int(qMax<qint64>(0, wait)));
        while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) {
            const uint8_t type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_REQUEST)
                Request(*reinterpret_cast<xcb_selection_request_event_t*>(event), pending);
            if (type == XCB_PROPERTY_NOTIFY) {
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // Deleting the transfer's property on its requestor means the last part was read,
                // so the next part is scheduled PartDelayMs later. A transfer that is already
                // scheduled, or that has sent StopAfterParts parts, is left alone. With
                // StopAfterParts 2, two parts go out after the INCR announcement and the transfer
                // then stalls in the list.
                for (TTransfer& transfer : transfers) {
                    const TOwnedTarget& target = FTargets.at(transfer.Target);
                    if (notify->state == XCB_PROPERTY_DELETE &&
                        notify->window == transfer.Requestor && notify->atom == transfer.Property &&
                        transfer.DueMs < 0 &&
                        (target.StopAfterParts < 0 || transfer.PartsSent < target.StopAfterParts))
                        transfer.DueMs = NowMs() + target.PartDelayMs;
                }
            }
            std::free(event);
        }
        // Due answers are taken out in arrival order; the index moves on only when nothing was
        // removed.
        for (qsizetype i = 0; i < pending.size();) {
            if (pending.at(i).DueMs <= NowMs())
                Answer(pending.takeAt(i), transfers);
            else
                ++i;
        }
        for (TTransfer& transfer : transfers)
            if (transfer.DueMs >= 0 && transfer.DueMs <= NowMs())
                SendPart(transfer);
        // Finished transfers are removed only after the loop over them, so the references that
        // SendPart used stay valid during the loop.
        transfers.removeIf([](const TTransfer& ATransfer) { return ATransfer.Done; });
    }
}

QList<QByteArray> TScriptedOwner::Requested() const {
    const std::lock_guard<std::mutex> lock(FRequestedLock);
    return FRequested;
}

void TScriptedOwner::Request(const xcb_selection_request_event_t& ARequest,
                             QList<TPending>& APending) {
    // TARGETS requests are not recorded. With a negative FTargetsDelayMs they are dropped, and the
    // requestor never gets an answer.
    if (ARequest.target == FTargetsAtom) {
        if (FTargetsDelayMs >= 0)
            APending.append({ARequest, -1, NowMs() + FTargetsDelayMs});
        return;
    }
    const int index = int(FTargetAtoms.indexOf(ARequest.target));
    {
        const std::lock_guard<std::mutex> lock(FRequestedLock);
        // An unknown target is recorded as ? and refused at once. A known target is recorded even
        // when NeverAnswer keeps it unanswered.
        FRequested.append(index < 0 ? QByteArray("?") : FTargets.at(index).Name);
    }
    if (index < 0) {
        Notify(ARequest, XCB_NONE);
        return;
    }
    const TOwnedTarget& target = FTargets.at(index);
    if (!target.NeverAnswer)
        APending.append({ARequest, index, NowMs() + target.DelayMs});
}

void TScriptedOwner::Answer(const TPending& AAnswer, QList<TTransfer>& ATransfers) {
    const xcb_selection_request_event_t& request = AAnswer.Request;
    // A request without a property is answered on a property named like the target.
    const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    if (AAnswer.Target < 0) {
        // TARGETS lists itself and then every scripted target, in script order.
        const QList<xcb_atom_t> atoms = QList<xcb_atom_t>{FTargetsAtom} + FTargetAtoms;
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.constData());
        Notify(request, property);
        return;
    }
    const TOwnedTarget& target = FTargets.at(AAnswer.Target);
    // With no part size, the whole value goes in one property typed as the requested target.
    if (target.PartBytes <= 0) {
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            request.target, 8, uint32_t(target.Value.size()),
                            target.Value.constData());
        Notify(request, property);
        return;
    }
    // Asks for property-change events on the requestor's window on this connection, so that its
    // deletions reach Serve. The call replaces any mask this connection had set on that window
    // before.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(FConnection, request.requestor, XCB_CW_EVENT_MASK, &mask);
    // AnnouncedSize lets a script announce a length other than the real one; the INCR property
    // carries that as one 32-bit number.
    const uint32_t size =
        uint32_t(target.AnnouncedSize >= 0 ? target.AnnouncedSize : target.Value.size());
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request.requestor, property, FIncr, 32,
                        1, &size);
    Notify(request, property);
    // The transfer starts with DueMs -1, so its first part waits until the requestor deletes the
    // INCR property.
    ATransfers.append({request.requestor, property, AAnswer.Target});
}

void TScriptedOwner::SendPart(TTransfer& ATransfer) {
    const TOwnedTarget& target = FTargets.at(ATransfer.Target);
    // Takes up to PartBytes from Offset. Once the value is used up, mid gives an empty part, which
    // ends the INCR transfer: 10 bytes in parts of 4 go out as 4, 4, 2 and then 0 bytes.
    const QByteArray part = target.Value.mid(ATransfer.Offset, target.PartBytes);
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, ATransfer.Requestor, ATransfer.Property,
                        FTargetAtoms.at(ATransfer.Target), 8, uint32_t(part.size()),
                        part.constData());
    xcb_flush(FConnection);
    ATransfer.Offset += part.size();
    ++ATransfer.PartsSent;
    // Each part waits for its own deletion before the next one is scheduled.
    ATransfer.DueMs = -1;
    ATransfer.Done = part.isEmpty();
}

void TScriptedOwner::Notify(const xcb_selection_request_event_t& ARequest, xcb_atom_t AProperty) {
    SendSelectionNotify(FConnection, ARequest, AProperty);
}
