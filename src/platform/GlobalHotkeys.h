#pragma once

#include <QObject>

// System-wide hotkeys: combinations of modifier flags and a virtual-key code (the hotkey
// representation of input/HotkeyTypes.h) registered under integer ids. The object receives the
// presses and reports them on the thread it lives on.
class TGlobalHotkeys : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // False when the object cannot take registrations at all (no connection to the system).
    virtual bool IsReady() const = 0;
    // Takes the combination for AHotkeyId. MOD_NOREPEAT in AModifiers asks for one press event
    // while the key is held. False when the system refuses: another program holds it, this
    // object holds it under another id, or the key cannot be typed on this keyboard.
    virtual bool RegisterHotkey(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey) = 0;
    // Releases the combination of AHotkeyId; an unknown id is harmless.
    virtual void UnregisterHotkey(int AHotkeyId) = 0;

Q_SIGNALS:
    // A registered combination was pressed: the id and combination it was registered with,
    // modifiers as given, MOD_NOREPEAT included.
    void HotkeyMessage(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey);
};
