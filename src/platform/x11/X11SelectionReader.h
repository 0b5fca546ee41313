#pragma once

#include <QByteArray>
#include <QHash>

#include <xcb/xcb.h>

#include <functional>

// Reads the CLIPBOARD selection on a connection of its own, so that an owner that never
// answers costs a bounded wait instead of blocking the program, and reports changes of the
// selection's owner (XFixes). Large values arrive by the INCR protocol.
class TX11SelectionReader {
public:
    TX11SelectionReader();
    ~TX11SelectionReader();
    TX11SelectionReader(const TX11SelectionReader&) = delete;
    TX11SelectionReader& operator=(const TX11SelectionReader&) = delete;

    bool IsConnected() const { return FConnection != nullptr; }
    // Readable whenever events may be waiting; then call ProcessEvents.
    int SocketDescriptor() const;

    xcb_atom_t Atom(const QByteArray& AName);
    QByteArray AtomName(xcb_atom_t AAtom);
    xcb_window_t SelectionOwner();
    // The X server's time now; XCB_CURRENT_TIME when it does not answer.
    xcb_timestamp_t ServerTime();
    // Sends a SelectionNotify stamped with ATime to the client that created AWindow.
    void SendTimeTo(xcb_window_t AWindow, xcb_timestamp_t ATime);

    enum class TResult { Ok, Refused, TimedOut };
    // Converts the selection to ATarget. The owner may stay silent for at most ASilenceMs
    // between two steps of the transfer.
    TResult Read(xcb_atom_t ATarget, int ASilenceMs, QByteArray& AData);

    // Handles every event waiting on the connection.
    void ProcessEvents();
    // Handles only the events xcb has already read from the socket, which it does while a
    // request waits for its reply; the socket does not become readable again for them.
    void ProcessQueuedEvents();
    // Counts the owner changes seen so far; grows while events are handled.
    quint64 OwnerChanges() const { return FOwnerChanges; }

private:
    using TEventPtr = xcb_generic_event_t*;
    // Waits for the first event that AMatches, handling the others; nullptr on time-out.
    TEventPtr WaitForEvent(const std::function<bool(TEventPtr)>& AMatches, int ATimeoutMs);
    void HandleOtherEvent(TEventPtr AEvent);
    bool TakeProperty(QByteArray& AData, xcb_atom_t* AType);

    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FWindow = XCB_NONE;
    xcb_atom_t FClipboardAtom = XCB_NONE;
    xcb_atom_t FPropertyAtom = XCB_NONE;
    xcb_atom_t FIncrAtom = XCB_NONE;
    xcb_atom_t FTimeAtom = XCB_NONE;
    uint8_t FXFixesFirstEvent = 0;
    bool FHasXFixes = false;
    quint64 FOwnerChanges = 0;
    QHash<QByteArray, xcb_atom_t> FAtoms;
    QHash<xcb_atom_t, QByteArray> FAtomNames;
};
