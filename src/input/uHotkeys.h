#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class TGlobalHotkeys;

// Hotkey ids the program uses; a clip's hotkey id is its clip id plus ClipHotkeyIdBase.
constexpr int MinimizeRestoreHotkeyId = 1;
constexpr int PasteLatestHotkeyId = 2;
constexpr int ClipHotkeyIdBase = 1000;

// Registers system-wide hotkeys under integer ids and reports every press as OnHotkey with the
// id. An id is in RegisteredIds() and has a HotkeyCombo() exactly when the system accepted its
// registration and it has not been unregistered since.
class THotkeyManager : public QObject {
    Q_OBJECT

public:
    // Takes ownership of AHotkeys, which owns the registrations and delivers the presses. Without
    // it (nullptr) every registration fails.
    explicit THotkeyManager(TGlobalHotkeys* AHotkeys, QObject* AParent = nullptr);
    ~THotkeyManager() override;

    // Gives AHotkeyId the combination, replacing its earlier one. False when the key is 0 (the
    // earlier registration then stays) or the system refuses (the id is then unregistered).
    bool RegisterHotkey(int AHotkeyId, quint32 AModifiers, quint32 AVirtualKey);
    void UnregisterHotkey(int AHotkeyId);
    // Unregisters every id, the last registered first.
    void UnregisterAll();
    // Ctrl+Shift+Z as the minimise/restore hotkey and Ctrl+` as the paste-latest one.
    void RegisterDefaults();

    // Ids registered at the system, each once, in registration order.
    const QList<int>& RegisteredIds() const { return FRegisteredIds; }
    // Combo value (MakeHotkeyCombo) of a registered id; 0 when the id is not registered.
    quint32 HotkeyCombo(int AHotkeyId) const { return FHotkeyCombos.value(AHotkeyId, 0); }

Q_SIGNALS:
    void OnHotkey(int AHotkeyId);

private:
    void HotkeyMessage(int AReportedId, quint32 AModifiers, quint32 AVirtualKey);
    int FindIdByCombo(quint32 AModifiers, quint32 AVirtualKey) const;
    void AddRegisteredId(int AHotkeyId);
    void RemoveRegisteredId(int AHotkeyId);

    TGlobalHotkeys* FWnd = nullptr;
    QList<int> FRegisteredIds;
    QMap<int, quint32> FHotkeyCombos;
};
