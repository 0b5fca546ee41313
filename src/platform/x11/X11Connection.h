#pragma once

#include "platform/x11/X11KeyMap.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

class QSocketNotifier;

// One connection of our own to the X server, shared by the x11 hotkeys, keyboard and window
// system. Its events are read on the thread that opened it, through that thread's Qt event loop,
// whichever Qt platform plugin runs.
class TX11Connection : public QObject {
    Q_OBJECT

public:
    using TEventHandler = std::function<void(const xcb_generic_event_t&)>;

    // Connects to ADisplay ($DISPLAY when empty); nullptr when the server cannot be reached. Open
    // it on the UI thread once the application object exists: its events need that event loop.
    static std::shared_ptr<TX11Connection> Open(const QByteArray& ADisplay = QByteArray());
    ~TX11Connection() override;

    xcb_connection_t* Handle() const { return FConnection; }
    xcb_window_t Root() const { return FRoot; }
    bool HasError() const { return xcb_connection_has_error(FConnection) != 0; }
    // The atom of a name, interned once.
    xcb_atom_t Atom(const char* AName);
    // The keyboard mapping, reloaded after the server reports a change.
    const TX11KeyMap& KeyMap();
    // The values of a 32-bit property (WINDOW, ATOM, CARDINAL lists); empty when it is missing.
    QList<quint32> Property32(xcb_window_t AWindow, xcb_atom_t AProperty, xcb_atom_t AType);

    // Calls AHandler with every event while AOwner lives.
    void AddEventHandler(QObject* AOwner, TEventHandler AHandler);

private:
    // Handles the events that have arrived; with AReadSocket it reads the socket first, else it
    // takes only those already read (while a request waited for its reply).
    void DispatchEvents(bool AReadSocket);

    TX11Connection(xcb_connection_t* AConnection, xcb_window_t ARoot);

    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = 0;
    QSocketNotifier* FNotifier = nullptr;
    QHash<QByteArray, xcb_atom_t> FAtoms;
    TX11KeyMap FKeyMap;
    bool FKeyMapStale = true;
    struct THandlerEntry {
        QPointer<QObject> Owner;
        TEventHandler Handler;
    };
    QList<THandlerEntry> FHandlers;
};
