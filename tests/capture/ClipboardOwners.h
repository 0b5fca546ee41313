#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QTemporaryFile>

#include <xcb/xcb.h>

#include <atomic>
#include <functional>
#include <thread>

// The current owner of the CLIPBOARD selection, asked on a connection of its own.
xcb_window_t ClipboardOwner();

// Waits, with the event loop running, until the clipboard's owner is no longer APrevious.
bool WaitForNewOwner(xcb_window_t APrevious, int ATimeoutMs = 5000);

xcb_atom_t InternAtom(xcb_connection_t* AConnection, const QByteArray& AName);
// An owner's serving thread: hands each selection request on AConnection to AAnswer until
// AStop is set.
void ServeSelectionRequests(
    xcb_connection_t* AConnection, const std::atomic<bool>& AStop,
    const std::function<void(const xcb_selection_request_event_t&)>& AAnswer);

// xclip owning the clipboard with one target, in the foreground so that it ends with us.
class TXclipOwner {
public:
    TXclipOwner() = default;
    ~TXclipOwner();
    TXclipOwner(const TXclipOwner&) = delete;
    TXclipOwner& operator=(const TXclipOwner&) = delete;

    // Returns once xclip owns the clipboard.
    bool Offer(const QByteArray& ATarget, const QByteArray& AValue);

private:
    QTemporaryFile FFile;
    QProcess FProcess;
};

// A client that takes the clipboard and never answers a request.
class TSilentOwner {
public:
    TSilentOwner();
    ~TSilentOwner();
    TSilentOwner(const TSilentOwner&) = delete;
    TSilentOwner& operator=(const TSilentOwner&) = delete;

private:
    xcb_connection_t* FConnection = nullptr;
};

// A client, in a thread of its own, that owns the clipboard with several targets and answers
// each with its value in one piece (values of up to some hundred kilobytes); it refuses other
// targets.
class TTargetsOwner {
public:
    explicit TTargetsOwner(const QMap<QByteArray, QByteArray>& AValues);
    ~TTargetsOwner();
    TTargetsOwner(const TTargetsOwner&) = delete;
    TTargetsOwner& operator=(const TTargetsOwner&) = delete;

    // Returns once it owns the clipboard.
    bool Offer();

private:
    void Answer(const xcb_selection_request_event_t& ARequest);

    QMap<xcb_atom_t, QByteArray> FByAtom;
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FWindow = XCB_NONE;
    xcb_atom_t FTargets = XCB_NONE;
    std::thread FThread;
    std::atomic<bool> FStop{false};
};

// What xclip reads from the clipboard as ATarget. The event loop keeps running meanwhile,
// so the program can answer when it owns the clipboard itself.
QByteArray ReadWithXclip(const QByteArray& ATarget, int ATimeoutMs = 20000);
