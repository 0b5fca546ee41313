/*
 * Test helpers that act as other X11 clients owning the CLIPBOARD selection: an xclip process fed
 * from a temporary file, a client that takes ownership and never answers, and a threaded client
 * that answers TARGETS and a fixed set of targets. Each owner opens its own xcb connection, so the
 * program under test sees a foreign owner. ClipboardOwner asks the server on one shared static
 * connection, and WaitForNewOwner polls it, so each Offer returns only once the server reports the
 * change. ServeSelectionRequests is the event pump that TTargetsOwner runs on its thread until its
 * atomic flag is set.
 */
#include "ClipboardOwners.h"
#include "platform/x11/X11SelectionNotify.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <poll.h>

#include <cstdlib>
#include <cstring>

// Interns AName with a blocking round trip; only_if_exists is 0, so a missing atom is created. A
// failed reply gives XCB_NONE. xcb mallocs the reply, so it is released with free, which does
// nothing on null.
xcb_atom_t InternAtom(xcb_connection_t* AConnection, const QByteArray& AName) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        AConnection, xcb_intern_atom(AConnection, 0, uint16_t(AName.size()), AName.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

void ServeSelectionRequests(
    xcb_connection_t* AConnection, const std::atomic<bool>& AStop,
    const std::function<void(const xcb_selection_request_event_t&)>& AAnswer) {
    // Each round polls for at most 20 ms, so a set AStop is noticed within about that time even
    // when no event arrives.
    while (!AStop) {
        pollfd descriptor{xcb_get_file_descriptor(AConnection), POLLIN, 0};
        poll(&descriptor, 1, 20);
        // Drains every queued event before polling again. The high bit of response_type marks
        // events sent with SendEvent, so it is masked off before comparing. Other event types are
        // dropped. Each event is freed after AAnswer returns, so AAnswer must not keep a reference
        // to it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(AConnection)) {
            if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST)
                AAnswer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            std::free(event);
        }
    }
}

namespace {

xcb_atom_t ClipboardAtom(xcb_connection_t* AConnection) {
    return InternAtom(AConnection, "CLIPBOARD");
}

} // namespace

xcb_window_t ClipboardOwner() {
    // Function-local statics: one connection and one atom lookup for the whole process, made on
    // the first call. They are kept apart from every owner's connection, so the answer is the
    // server's view.
    static xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    static const xcb_atom_t clipboard = ClipboardAtom(connection);
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, clipboard), nullptr);
    // XCB_NONE both when nobody owns the clipboard and when the request failed.
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    return owner;
}

// Only a real owner other than APrevious counts, so a change to no owner keeps the wait going.
// Each round runs this thread's Qt event loop for up to 5 ms, so an owner served on this thread
// can still answer, and then sleeps 2 ms. Returns false once ATimeoutMs has passed.
bool WaitForNewOwner(xcb_window_t APrevious, int ATimeoutMs) {
    const QDeadlineTimer deadline(ATimeoutMs);
    while (!deadline.hasExpired()) {
        const xcb_window_t owner = ClipboardOwner();
        if (owner != XCB_NONE && owner != APrevious)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return false;
}

TXclipOwner::~TXclipOwner() {
    // Kills an xclip that is still running and waits up to 2 s for it, so no process outlives the
    // owner.
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished(2000);
    }
}

bool TXclipOwner::Offer(const QByteArray& ATarget, const QByteArray& AValue) {
    // xclip reads the value from the file by name, so the value must be written and flushed before
    // xclip starts. A failed open or a short write returns false without starting anything.
    if (!FFile.open() || FFile.write(AValue) != AValue.size() || !FFile.flush())
        return false;
    // Read before xclip starts, so WaitForNewOwner can tell xclip's ownership from the earlier
    // owner's.
    const xcb_window_t previous = ClipboardOwner();
    FProcess.setStandardOutputFile(QProcess::nullDevice());
    FProcess.start(QStringLiteral("xclip"),
                   {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                    QStringLiteral("clipboard"), QStringLiteral("-t"), QString::fromUtf8(ATarget),
                    QStringLiteral("-i"), FFile.fileName()});
    // True only if xclip starts within 5 s and a new owner then appears within the default 5 s
    // wait.
    return FProcess.waitForStarted(5000) && WaitForNewOwner(previous);
}

QByteArray ReadWithXclip(const QByteArray& ATarget, int ATimeoutMs) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                 QStringLiteral("-t"), QString::fromUtf8(ATarget)});
    QByteArray output;
    // A local event loop is used instead of a blocking wait, so this thread keeps handling events
    // while xclip reads. The loop quits when the process finishes or when ATimeoutMs runs out.
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::readyReadStandardOutput,
                     [&] { output += xclip.readAllStandardOutput(); });
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(ATimeoutMs, &loop, &QEventLoop::quit);
    // A process that is not running never emits finished, so the loop would only wait for the
    // timer; it is skipped.
    if (xclip.state() != QProcess::NotRunning)
        loop.exec();
    // Still running here means the timer fired. The process is killed and an empty array is
    // returned, so a timeout and an empty value give the same result.
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished(2000);
        return QByteArray();
    }
    // Collects output that was still unread when finished fired.
    output += xclip.readAllStandardOutput();
    return output;
}

// Takes the clipboard with a 1x1 input-only window on the first screen and never reads its
// connection again, so every request sent to it stays unanswered.
TSilentOwner::TSilentOwner() {
    FConnection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    const xcb_window_t window = xcb_generate_id(FConnection);
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const xcb_window_t previous = ClipboardOwner();
    xcb_set_selection_owner(FConnection, window, ClipboardAtom(FConnection), XCB_CURRENT_TIME);
    xcb_flush(FConnection);
    // The wait's result is dropped, since a constructor has no way to report it.
    WaitForNewOwner(previous);
}

TSilentOwner::~TSilentOwner() {
    // Closing the connection destroys its window, and with it the window's selection ownership.
    xcb_disconnect(FConnection);
}

// Every target name is interned on this connection, so Answer can look up a value by the atom a
// requestor sends. Ownership is taken only later, by Offer.
TTargetsOwner::TTargetsOwner(const QMap<QByteArray, QByteArray>& AValues) {
    FConnection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    FWindow = xcb_generate_id(FConnection);
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    FTargets = InternAtom(FConnection, "TARGETS");
    for (auto it = AValues.cbegin(); it != AValues.cend(); ++it)
        FByAtom.insert(InternAtom(FConnection, it.key()), it.value());
}

TTargetsOwner::~TTargetsOwner() {
    // The flag ends the serving loop within one 20 ms poll. The thread is joined before the
    // connection it uses is closed.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    xcb_disconnect(FConnection);
}

bool TTargetsOwner::Offer() {
    const xcb_window_t previous = ClipboardOwner();
    // Ownership is set and flushed before the serving thread starts; after that only that thread
    // uses FConnection.
    xcb_set_selection_owner(FConnection, FWindow, ClipboardAtom(FConnection), XCB_CURRENT_TIME);
    xcb_flush(FConnection);
    // Offer may run only once: assigning to a std::thread that is still joinable calls
    // std::terminate.
    FThread = std::thread([this] {
        ServeSelectionRequests(FConnection, FStop,
                               [this](const auto& ARequest) { Answer(ARequest); });
    });
    return WaitForNewOwner(previous);
}

void TTargetsOwner::Answer(const xcb_selection_request_event_t& ARequest) {
    // A request without a property is answered on a property named like the target.
    xcb_atom_t property = ARequest.property == XCB_NONE ? ARequest.target : ARequest.property;
    if (ARequest.target == FTargets) {
        // TARGETS lists itself first and then the owned atoms in QMap key order (ascending), as
        // 32-bit atoms.
        QList<xcb_atom_t> targets{FTargets};
        targets += FByAtom.keys();
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, ARequest.requestor, property,
                            XCB_ATOM_ATOM, 32, uint32_t(targets.size()), targets.constData());
    } else if (FByAtom.contains(ARequest.target)) {
        const QByteArray value = FByAtom.value(ARequest.target);
        // Each value goes out in one 8-bit property typed as the requested target, with no INCR,
        // whatever its size.
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, ARequest.requestor, property,
                            ARequest.target, 8, uint32_t(value.size()), value.constData());
    } else {
        // Unknown targets are refused by notifying with property None.
        property = XCB_NONE;
    }
    SendSelectionNotify(FConnection, ARequest, property);
}
