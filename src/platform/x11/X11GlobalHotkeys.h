#pragma once

#include "platform/GlobalHotkeys.h"

#include <QList>
#include <memory>
#include <xcb/xcb.h>

class QTimer;
class TX11Connection;

// Hotkeys as passive key grabs on the root window. Each combination is grabbed with and without
// Caps Lock and Num Lock, so the lock keys do not matter; a grab another client holds makes the
// registration fail. The grab ends with each press, so the keys the user holds and any synthetic
// keys that follow reach the focused window; a held key is watched in the server's keymap until
// it comes up, so its autorepeat raises no further message.
class TX11GlobalHotkeys : public TGlobalHotkeys {
    Q_OBJECT

public:
    explicit TX11GlobalHotkeys(std::shared_ptr<TX11Connection> AConnection,
                               QObject* AParent = nullptr);
    ~TX11GlobalHotkeys() override;

    bool IsReady() const override;
    bool RegisterHotkey(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey) override;
    void UnregisterHotkey(int AHotkeyId) override;

private:
    struct TGrab {
        int Id = 0;
        quint32 Modifiers = 0;
        quint32 VirtualKey = 0;
        xcb_keycode_t Keycode = 0;
        quint16 Mask = 0;
        bool NoRepeat = false;
        bool Down = false; // pressed and not yet seen up
    };

    QList<quint16> LockVariants(quint16 AMask) const;
    void Ungrab(const TGrab& AGrab);
    void HandleEvent(const xcb_generic_event_t& AEvent);
    void PollHeldKeys();

    std::shared_ptr<TX11Connection> FConnection;
    QList<TGrab> FGrabs;
    QTimer* FHeldKeyTimer = nullptr;
};
