#pragma once

#include "platform/x11/X11RequestProperties.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QHash>

#include <xcb/xcb.h>

#include <functional>

// Reads the CLIPBOARD selection on a connection of its own, so that an owner that never
// answers costs a bounded wait instead of blocking the program, and reports changes of the
// selection's owner (XFixes). Large values arrive by the INCR protocol. Each request is answered
// into a property of its own, so an answer that comes after its read was given up is dropped.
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
    // The names of many atoms, asked for in one round trip; empty for an unknown atom.
    QByteArrayList AtomNames(const QList<xcb_atom_t>& AAtoms);
    xcb_window_t SelectionOwner();
    // The X server's time now; XCB_CURRENT_TIME when it does not answer.
    xcb_timestamp_t ServerTime();
    // Sends a SelectionNotify stamped with ATime to the client that created AWindow.
    void SendTimeTo(xcb_window_t AWindow, xcb_timestamp_t ATime);

    enum class TResult { Ok, Refused, TimedOut, TooLarge };
    struct TLimits {
        // How long the owner may take to answer the request.
        int AnswerMs = 0;
        // When the whole transfer is given up, its parts included.
        QDeadlineTimer Deadline{QDeadlineTimer::Forever};
        // A value larger than this many bytes is not taken; 0 means no limit.
        qint64 MaxBytes = 0;
    };
    // Converts the selection to ATarget within ALimits. AData is empty unless the result is Ok.
    TResult Read(xcb_atom_t ATarget, const TLimits& ALimits, QByteArray& AData);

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
    TEventPtr WaitForEvent(const std::function<bool(TEventPtr)>& AMatches,
                           const QDeadlineTimer& ADeadline);
    void HandleOtherEvent(TEventPtr AEvent);
    TResult ReadParts(xcb_atom_t AProperty, qint64 ASizeHint, const TLimits& ALimits,
                      QByteArray& AData);
    // Takes the property's value and deletes it. False when it cannot be read; ATooLarge when
    // it holds more than AMaxBytes (then it is deleted unread).
    bool TakeProperty(xcb_atom_t AProperty, qint64 AMaxBytes, QByteArray& AData, xcb_atom_t* AType,
                      bool* ATooLarge);

    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FWindow = XCB_NONE;
    xcb_atom_t FClipboardAtom = XCB_NONE;
    TX11RequestProperties FProperties;
    xcb_atom_t FIncrAtom = XCB_NONE;
    xcb_atom_t FTimeAtom = XCB_NONE;
    uint8_t FXFixesFirstEvent = 0;
    bool FHasXFixes = false;
    quint64 FOwnerChanges = 0;
    QHash<QByteArray, xcb_atom_t> FAtoms;
    QHash<xcb_atom_t, QByteArray> FAtomNames;
};
