/*
 * Keeps system-wide hotkeys registered through TGlobalHotkeys and turns each reported press into
 * OnHotkey. A successful RegisterHotkey records the id in FRegisteredIds and its combo in
 * FHotkeyCombos, and RemoveRegisteredId clears both together, so the two stay in step.
 * HotkeyMessage matches a press against the stored combos and falls back to the id the platform
 * reported.
 */
#include "input/uHotkeys.h"

#include "input/HotkeyTypes.h"
#include "platform/GlobalHotkeys.h"

THotkeyManager::THotkeyManager(TGlobalHotkeys* AHotkeys, QObject* AParent)
    : QObject(AParent), FWnd(AHotkeys) {
    if (FWnd) {
        // As a child it is deleted by QObject only after this destructor's body has run, so
        // UnregisterAll there can still reach it.
        FWnd->setParent(this);
        connect(FWnd, &TGlobalHotkeys::HotkeyMessage, this, &THotkeyManager::HotkeyMessage);
    }
}

THotkeyManager::~THotkeyManager() {
    UnregisterAll();
}

bool THotkeyManager::RegisterHotkey(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey) {
    if (!FWnd || !FWnd->IsReady() || AVirtualKey == 0)
        return false;
    // Clearing the old registration first lets an id change its combination; if the new one is
    // refused, the id ends up unregistered.
    FWnd->UnregisterHotkey(AHotkeyId);
    RemoveRegisteredId(AHotkeyId);
    if (!FWnd->RegisterHotkey(AHotkeyId, AModifiers | MOD_NOREPEAT, AVirtualKey))
        return false;
    AddRegisteredId(AHotkeyId);
    FHotkeyCombos.insert(AHotkeyId, MakeHotkeyCombo(AModifiers, AVirtualKey));
    return true;
}

void THotkeyManager::UnregisterHotkey(int AHotkeyId) {
    if (FWnd)
        FWnd->UnregisterHotkey(AHotkeyId);
    RemoveRegisteredId(AHotkeyId);
}

void THotkeyManager::UnregisterAll() {
    if (FWnd) {
        for (auto It = FRegisteredIds.crbegin(); It != FRegisteredIds.crend(); ++It)
            FWnd->UnregisterHotkey(*It);
    }
    FRegisteredIds.clear();
    FHotkeyCombos.clear();
}

void THotkeyManager::RegisterDefaults() {
    RegisterHotkey(MinimizeRestoreHotkeyId, MOD_CONTROL | MOD_SHIFT, VK_Z);
    RegisterHotkey(PasteLatestHotkeyId, MOD_CONTROL, VK_OEM_3);
}

void THotkeyManager::HotkeyMessage(int AReportedId, quint32 AModifiers, quint32 AVirtualKey) {
    // MOD_NOREPEAT is added at registration but not stored, so it is masked off before comparing;
    // a result of 0 from FindIdByCombo means no match.
    const int KnownId = FindIdByCombo(AModifiers & ~MOD_NOREPEAT, AVirtualKey);
    Q_EMIT OnHotkey(KnownId != 0 ? KnownId : AReportedId);
}

int THotkeyManager::FindIdByCombo(quint32 AModifiers, quint32 AVirtualKey) const {
    const quint32 Combo = MakeHotkeyCombo(AModifiers, AVirtualKey);
    for (auto It = FHotkeyCombos.cbegin(); It != FHotkeyCombos.cend(); ++It) {
        if (It.value() == Combo)
            return It.key();
    }
    return 0;
}

void THotkeyManager::AddRegisteredId(int AHotkeyId) {
    if (!FRegisteredIds.contains(AHotkeyId))
        FRegisteredIds.append(AHotkeyId);
}

void THotkeyManager::RemoveRegisteredId(int AHotkeyId) {
    FRegisteredIds.removeAll(AHotkeyId);
    FHotkeyCombos.remove(AHotkeyId);
}
