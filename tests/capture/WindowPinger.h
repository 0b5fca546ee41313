#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <atomic>
#include <thread>

// Pings a window with _NET_WM_PING from a thread and connection of its own, as a window
// manager does to find hung programs, and keeps the longest time until the program handled a
// ping (which is when Qt answers it). A ping still unhandled counts with its age. Made on the
// thread that runs the window.
class TWindowPinger : public QAbstractNativeEventFilter {
public:
    explicit TWindowPinger(xcb_window_t AWindow);
    ~TWindowPinger() override;
    TWindowPinger(const TWindowPinger&) = delete;
    TWindowPinger& operator=(const TWindowPinger&) = delete;

    // Stops pinging; the longest wait for a ping to be handled, in milliseconds.
    int Stop();
    int HandledPings() const { return FHandled; }

    bool nativeEventFilter(const QByteArray& AType, void* AMessage, qintptr*) override;

private:
    void Run();

    xcb_window_t FWindow;
    xcb_atom_t FProtocols = XCB_NONE;
    xcb_atom_t FPing = XCB_NONE;
    xcb_connection_t* FConnection = nullptr;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<uint32_t> FLastHandled{0};
    std::atomic<int> FLongestMs{0};
    std::atomic<int> FHandled{0};
};
