/*
 * Keeps registrations by id and compares combinations with MOD_NOREPEAT masked off, so a
 * registration with it and one without it count as the same combination. Press and RegisterHotkey
 * both find the holder of a combination through HolderOf.
 */
#include "platform/fake/FakeGlobalHotkeys.h"

#include "input/HotkeyTypes.h"

void TFakeGlobalHotkeys::Refuse(quint32 AModifiers, quint32 AVirtualKey) {
    FRefused.insert(MakeHotkeyCombo(AModifiers & ~MOD_NOREPEAT, AVirtualKey));
}

void TFakeGlobalHotkeys::Allow(quint32 AModifiers, quint32 AVirtualKey) {
    FRefused.remove(MakeHotkeyCombo(AModifiers & ~MOD_NOREPEAT, AVirtualKey));
}

bool TFakeGlobalHotkeys::Press(quint32 AModifiers, quint32 AVirtualKey) {
    const int Id = HolderOf(AModifiers, AVirtualKey);
    if (Id == 0)
        return false;
    const TRegistration Registration = FRegistrations.value(Id);
    Q_EMIT HotkeyMessage(Id, Registration.Modifiers, Registration.VirtualKey);
    return true;
}

bool TFakeGlobalHotkeys::RegisterHotkey(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey) {
    if (!FReady || FRefused.contains(MakeHotkeyCombo(AModifiers & ~MOD_NOREPEAT, AVirtualKey)))
        return false;
    // Registering an id again with a new combination replaces its entry. The same combination
    // under another id is refused.
    const int Holder = HolderOf(AModifiers, AVirtualKey);
    if (Holder != 0 && Holder != AHotkeyId)
        return false;
    FRegistrations.insert(AHotkeyId, TRegistration{AModifiers, AVirtualKey});
    return true;
}

int TFakeGlobalHotkeys::HolderOf(quint32 AModifiers, quint32 AVirtualKey) const {
    const quint32 Combo = MakeHotkeyCombo(AModifiers & ~MOD_NOREPEAT, AVirtualKey);
    // Id 0 also means "no holder", so a registration under id 0 is never reported as holding its
    // combination.
    for (auto It = FRegistrations.cbegin(); It != FRegistrations.cend(); ++It) {
        if (MakeHotkeyCombo(It->Modifiers & ~MOD_NOREPEAT, It->VirtualKey) == Combo)
            return It.key();
    }
    return 0;
}
