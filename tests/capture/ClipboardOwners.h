#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryFile>

#include <xcb/xcb.h>

// The current owner of the CLIPBOARD selection, asked on a connection of its own.
xcb_window_t ClipboardOwner();

// Waits, with the event loop running, until the clipboard's owner is no longer APrevious.
bool WaitForNewOwner(xcb_window_t APrevious, int ATimeoutMs = 5000);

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

// What xclip reads from the clipboard as ATarget. The event loop keeps running meanwhile,
// so the program can answer when it owns the clipboard itself.
QByteArray ReadWithXclip(const QByteArray& ATarget, int ATimeoutMs = 20000);
