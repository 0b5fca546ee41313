/*
 * Measures how long a window's thread takes to handle _NET_WM_PING messages. A worker thread sends
 * numbered pings on its own connection. The native event filter, which Qt runs on the window's
 * thread, records the serial of each ping it sees. The worker compares that serial with the one it
 * sent and keeps the longest wait in an atomic that Stop returns.
 */
#include "WindowPinger.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t InternAtom(xcb_connection_t* AConnection, const char* AName) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        AConnection, xcb_intern_atom(AConnection, 0, uint16_t(std::strlen(AName)), AName), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

} // namespace

TWindowPinger::TWindowPinger(xcb_window_t AWindow) : FWindow(AWindow) {
    FConnection = xcb_connect(nullptr, nullptr);
    FProtocols = InternAtom(FConnection, "WM_PROTOCOLS");
    FPing = InternAtom(FConnection, "_NET_WM_PING");
    // The filter is installed before the thread starts, so it is in place before the first ping is
    // sent.
    QCoreApplication::instance()->installNativeEventFilter(this);
    FThread = std::thread([this] { Run(); });
}

TWindowPinger::~TWindowPinger() {
    // The thread is joined before the connection it sends on is closed.
    Stop();
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_disconnect(FConnection);
}

int TWindowPinger::Stop() {
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    return FLongestMs;
}

bool TWindowPinger::nativeEventFilter(const QByteArray& AType, void* AMessage, qintptr*) {
    if (AType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_client_message_event_t*>(AMessage);
    // Only pings addressed to this window update FLastHandled.
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && event->window == FWindow &&
        event->type == FProtocols && event->data.data32[0] == FPing)
        FLastHandled = event->data.data32[1];
    return false; // Qt answers it
}

void TWindowPinger::Run() {
    using TClock = std::chrono::steady_clock;
    for (uint32_t serial = 1; !FStop; ++serial) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = FWindow;
        message.type = FProtocols;
        message.data.data32[0] = FPing;
        message.data.data32[1] = serial;
        message.data.data32[2] = FWindow;
        // xcb_send_event always sends 32 bytes, so the event is copied into a zeroed 32-byte
        // buffer.
        char padded[32] = {};
        std::memcpy(padded, &message, sizeof message);
        xcb_send_event(FConnection, 0, FWindow, XCB_EVENT_MASK_NO_EVENT, padded);
        xcb_flush(FConnection);
        const auto sent = TClock::now();
        bool handled = false;
        // FLongestMs grows while a ping waits, so a ping that is never handled still counts with
        // its age when Stop joins.
        while (!handled && !FStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            handled = FLastHandled >= serial;
            const int waited =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - sent)
                        .count());
            FLongestMs = std::max(FLongestMs.load(), waited);
        }
        if (handled)
            ++FHandled;
        // About 50 ms between pings, cut short by Stop.
        for (int i = 0; i < 5 && !FStop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
