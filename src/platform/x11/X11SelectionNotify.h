#pragma once

#include <xcb/xcb.h>

#include <cstring>

// Sends ANotify to its requestor, padded to the 32 bytes every event is sent as.
inline void SendNotifyEvent(xcb_connection_t* AConnection,
                            const xcb_selection_notify_event_t& ANotify) {
    char padded[32] = {};
    std::memcpy(padded, &ANotify, sizeof ANotify);
    xcb_send_event(AConnection, 0, ANotify.requestor, XCB_EVENT_MASK_NO_EVENT, padded);
    xcb_flush(AConnection);
}

// Tells a requestor that its selection request is answered: the data is in AProperty, or
// XCB_NONE when the request is refused.
inline void SendSelectionNotify(xcb_connection_t* AConnection,
                                const xcb_selection_request_event_t& ARequest,
                                xcb_atom_t AProperty) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = ARequest.time;
    notify.requestor = ARequest.requestor;
    notify.selection = ARequest.selection;
    notify.target = ARequest.target;
    notify.property = AProperty;
    SendNotifyEvent(AConnection, notify);
}
