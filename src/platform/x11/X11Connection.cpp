/*
 * Opens a private xcb connection, finds the root window of the chosen screen, and passes its
 * events to registered handlers from the Qt event loop of the opening thread. A socket notifier
 * reads newly arrived events. The dispatcher's aboutToBlock drains the events xcb queued while a
 * blocking request waited. Atoms are interned once and cached, and the key map is reloaded lazily
 * after a MappingNotify marks it stale.
 */
#include "platform/x11/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>
#include <cstdlib>

std::shared_ptr<TX11Connection> TX11Connection::Open(const QByteArray& ADisplay) {
    int ScreenNumber = 0;
    xcb_connection_t* Connection =
        xcb_connect(ADisplay.isEmpty() ? nullptr : ADisplay.constData(), &ScreenNumber);
    // xcb reports a failed connect as a connection in an error state, and that connection still
    // has to be freed.
    if (!Connection || xcb_connection_has_error(Connection)) {
        if (Connection)
            xcb_disconnect(Connection);
        return nullptr;
    }
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    // Steps to the ScreenNumber-th screen; if the setup lists fewer screens, rem reaches 0 and the
    // connection is dropped.
    for (int I = 0; I < ScreenNumber && Screens.rem > 0; ++I)
        xcb_screen_next(&Screens);
    if (Screens.rem == 0) {
        xcb_disconnect(Connection);
        return nullptr;
    }
    return std::shared_ptr<TX11Connection>(new TX11Connection(Connection, Screens.data->root));
}

TX11Connection::TX11Connection(xcb_connection_t* AConnection, xcb_window_t ARoot)
    : FConnection(AConnection), FRoot(ARoot) {
    FNotifier =
        new QSocketNotifier(xcb_get_file_descriptor(FConnection), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { DispatchEvents(true); });
    // A request that waits for its reply may read events into xcb's queue without the socket
    // becoming readable again; they are handled before the loop next sleeps.
    if (QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { DispatchEvents(false); });
}

TX11Connection::~TX11Connection() {
    xcb_disconnect(FConnection);
}

xcb_atom_t TX11Connection::Atom(const char* AName) {
    const QByteArray Name(AName);
    const auto It = FAtoms.constFind(Name);
    if (It != FAtoms.cend())
        return *It;
    // A cache miss costs one blocking round trip; a failed intern returns XCB_ATOM_NONE and is not
    // cached, so a later call asks again.
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, quint16(Name.size()), Name.constData()),
        nullptr);
    if (!Reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t Atom = Reply->atom;
    std::free(Reply);
    FAtoms.insert(Name, Atom);
    return Atom;
}

const TX11KeyMap& TX11Connection::KeyMap() {
    if (FKeyMapStale) {
        FKeyMap.Load(FConnection);
        FKeyMapStale = false;
    }
    return FKeyMap;
}

QList<quint32> TX11Connection::Property32(xcb_window_t AWindow, xcb_atom_t AProperty,
                                          xcb_atom_t AType) {
    QList<quint32> Values;
    // Long enough for any window list of a desktop.
    constexpr quint32 MaxValues = 65536;
    // The length is counted in 32-bit units, so at most 65536 values come back and a longer
    // property is cut short.
    xcb_get_property_reply_t* Reply = xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, AWindow, AProperty, AType, 0, MaxValues),
        nullptr);
    if (!Reply)
        return Values;
    // A property of another type or format yields an empty list rather than misread data.
    if (Reply->format == 32 && Reply->type == AType) {
        const auto* Data = static_cast<const quint32*>(xcb_get_property_value(Reply));
        const int Count = xcb_get_property_value_length(Reply) / 4;
        Values.reserve(Count);
        for (int I = 0; I < Count; ++I)
            Values.append(Data[I]);
    }
    std::free(Reply);
    return Values;
}

void TX11Connection::AddEventHandler(QObject* AOwner, TEventHandler AHandler) {
    FHandlers.append(THandlerEntry{AOwner, std::move(AHandler)});
}

void TX11Connection::DispatchEvents(bool AReadSocket) {
    // A failed connection delivers no more events, so its socket stops being watched.
    if (HasError()) {
        FNotifier->setEnabled(false);
        return;
    }
    for (;;) {
        xcb_generic_event_t* Event =
            AReadSocket ? xcb_poll_for_event(FConnection) : xcb_poll_for_queued_event(FConnection);
        if (!Event)
            break;
        // The top bit only marks events sent by another client; masking it lets those match too.
        if ((Event->response_type & ~0x80) == XCB_MAPPING_NOTIFY)
            FKeyMapStale = true;
        FHandlers.removeIf([](const THandlerEntry& AEntry) { return AEntry.Owner.isNull(); });
        // A copy: a handler may add handlers or end an owner's life.
        const QList<THandlerEntry> Handlers = FHandlers;
        for (const THandlerEntry& Entry : Handlers) {
            if (!Entry.Owner.isNull())
                Entry.Handler(*Event);
        }
        std::free(Event);
    }
}
