#pragma once

#include "platform/GlobalHotkeys.h"

#include <QMap>
#include <QSet>

// Hotkeys in memory. A test presses a combination, makes the "system" refuse one (as when another
// program holds it), or delivers a message of its own making. Like the real system, it refuses a
// combination it already holds under another id.
class TFakeGlobalHotkeys : public TGlobalHotkeys {
    Q_OBJECT

public:
    struct TRegistration {
        quint32 Modifiers = 0; // as given, MOD_NOREPEAT included
        quint32 VirtualKey = 0;
    };

    using TGlobalHotkeys::TGlobalHotkeys;

    void SetReady(bool AReady) { FReady = AReady; }
    // Another program holds the combination: registering it fails.
    void Refuse(quint32 AModifiers, quint32 AVirtualKey);
    // The other program lets go of the combination.
    void Allow(quint32 AModifiers, quint32 AVirtualKey);
    // Presses the combination; raises the message when some id holds it. False when none does.
    bool Press(quint32 AModifiers, quint32 AVirtualKey);
    // Delivers a message as the system would, whatever is registered.
    void SendMessage(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey) {
        Q_EMIT HotkeyMessage(AHotkeyId, AModifiers, AVirtualKey);
    }
    const QMap<int, TRegistration>& Registrations() const { return FRegistrations; }

    bool IsReady() const override { return FReady; }
    bool RegisterHotkey(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey) override;
    void UnregisterHotkey(int AHotkeyId) override { FRegistrations.remove(AHotkeyId); }

private:
    int HolderOf(quint32 AModifiers, quint32 AVirtualKey) const;

    bool FReady = true;
    QSet<quint32> FRefused;
    QMap<int, TRegistration> FRegistrations;
};
