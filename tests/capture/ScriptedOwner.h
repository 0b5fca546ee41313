#pragma once

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <atomic>
#include <mutex>
#include <thread>

// How a scripted owner answers for one target.
struct TOwnedTarget {
    QByteArray Name;
    QByteArray Value;
    int DelayMs = 0; // rendering time before the answer
    bool NeverAnswer = false;
    int PartBytes = 0;         // above 0: sent by INCR in parts of this size
    int PartDelayMs = 0;       // before each part
    int StopAfterParts = -1;   // at or above 0: sends no more parts after this many
    qint64 AnnouncedSize = -1; // the size INCR announces; below 0: the true size
};

// A clipboard owner with a connection and a thread of its own that answers as its script
// says: late, never, in parts, slowly, or with a transfer that stops midway. It keeps serving
// other requests while an answer is pending, as a program rendering a picture does.
class TScriptedOwner {
public:
    // ATargetsDelayMs below 0: TARGETS is never answered.
    explicit TScriptedOwner(const QList<TOwnedTarget>& ATargets, int ATargetsDelayMs = 0);
    ~TScriptedOwner();
    TScriptedOwner(const TScriptedOwner&) = delete;
    TScriptedOwner& operator=(const TScriptedOwner&) = delete;

    // Takes the clipboard AMilliseconds from now, from its own thread.
    void OfferAfter(int AMilliseconds);
    // The targets asked for so far, TARGETS aside, in order.
    QList<QByteArray> Requested() const;

private:
    struct TPending;
    struct TTransfer;
    void Serve();
    void Request(const xcb_selection_request_event_t& ARequest, QList<TPending>& APending);
    void Answer(const TPending& AAnswer, QList<TTransfer>& ATransfers);
    void SendPart(TTransfer& ATransfer);
    void Notify(const xcb_selection_request_event_t& ARequest, xcb_atom_t AProperty);
    xcb_atom_t Atom(const QByteArray& AName);

    QList<TOwnedTarget> FTargets;
    QList<xcb_atom_t> FTargetAtoms;
    int FTargetsDelayMs;
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FWindow = XCB_NONE;
    xcb_atom_t FClipboard = XCB_NONE;
    xcb_atom_t FTargetsAtom = XCB_NONE;
    xcb_atom_t FIncr = XCB_NONE;
    mutable std::mutex FRequestedLock;
    QList<QByteArray> FRequested;
    std::thread FThread;
    std::atomic<bool> FStop{false};
};
