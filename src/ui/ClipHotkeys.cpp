/*
 * Connects the stored hotkeys of clip rows to the hotkey manager. ReadHotkeyRows lists every row
 * with both hotkey columns set, in ascending id order, and StoredHotkeyOf decodes each row into
 * flags and key. RegisterAllHotkeys registers them under ids from ClipIdToHotkeyId. A set of
 * combinations already taken decides which clip keeps a contested one. Store writes made during
 * the pass go through SetClipHotkey.
 */
#include "ui/ClipHotkeys.h"

#include "input/uHotkeys.h"
#include "store/uData.h"

#include <QList>

namespace {

struct THotkeyRow {
    qint64 Id = 0;
    qint64 Modifiers = 0;
    qint64 VirtualKey = 0;
};

QList<THotkeyRow> ReadHotkeyRows(TdmData& AData) {
    QList<THotkeyRow> Rows;
    TSqliteStatement Stmt(AData.Connection(),
                          QStringLiteral("SELECT id, hotkey_mods, hotkey_vk FROM items WHERE "
                                         "hotkey_vk IS NOT NULL AND hotkey_mods IS NOT NULL "
                                         "ORDER BY id"));
    while (Stmt.Step())
        Rows.append({Stmt.Int(0), Stmt.Int(1), Stmt.Int(2)});
    return Rows;
}

} // namespace

int ClipIdToHotkeyId(qint64 AClipId) {
    // Clip 5 gives 1005; the unsigned sum wraps instead of overflowing int.
    return int(quint32(AClipId) + quint32(ClipHotkeyIdBase)); // wraps as a 32-bit sum
}

qint64 HotkeyIdToClipId(int AHotkeyId) {
    // 1005 gives 5; any id below 1000 belongs to no clip.
    return AHotkeyId < ClipHotkeyIdBase ? 0 : qint64(AHotkeyId) - ClipHotkeyIdBase;
}

TStoredHotkey StoredHotkeyOf(qint64 AModifiers, qint64 AVirtualKey) {
    TStoredHotkey Hotkey;
    Hotkey.Modifiers = quint32(AModifiers);
    Hotkey.VirtualKey = quint32(AVirtualKey);
    // A key of 256 or more is a whole shortcut in the older form; stored flags take precedence
    // over the ones it carries.
    if (AVirtualKey >= 256) {
        const TShortCut ShortCut = TShortCut(AVirtualKey);
        if (Hotkey.Modifiers == 0)
            Hotkey.Modifiers = ShortCutToModifiers(ShortCut);
        Hotkey.VirtualKey = ShortCutToVirtualKey(ShortCut);
        Hotkey.Legacy = true;
    }
    return Hotkey;
}

bool TClipHotkeys::RegisterProgramHotkeys(const TMinimizeRestoreHotkey& AMinimizeRestore) {
    if (!FHotkeys)
        return false;
    FHotkeys->RegisterHotkey(PasteLatestHotkeyId, PasteLatestModifiers, PasteLatestVirtualKey);
    // Released first, so a changed or cleared setting leaves no earlier registration behind.
    FHotkeys->UnregisterHotkey(MinimizeRestoreHotkeyId);
    if (!AMinimizeRestore.IsSet())
        return false;
    return !FHotkeys->RegisterHotkey(MinimizeRestoreHotkeyId, AMinimizeRestore.Modifiers,
                                     AMinimizeRestore.VirtualKey);
}

THotkeyPassResult TClipHotkeys::RegisterAllHotkeys(const TMinimizeRestoreHotkey& AMinimizeRestore) {
    THotkeyPassResult Result;
    if (!FHotkeys)
        return Result;
    FHotkeys->UnregisterAll();
    Result.MinimizeRestoreRefused = RegisterProgramHotkeys(AMinimizeRestore);

    // Seeded with the program's combinations, so no clip can take them; clip combinations are
    // added as their registrations succeed.
    QSet<quint32> Used{MakeHotkeyCombo(PasteLatestModifiers, PasteLatestVirtualKey)};
    if (AMinimizeRestore.IsSet())
        Used.insert(MakeHotkeyCombo(AMinimizeRestore.Modifiers, AMinimizeRestore.VirtualKey));

    // A file that takes no writes (read-only, or read into memory from a damaged file) keeps
    // what it holds; the pass goes on as if the tidying had been stored.
    auto Tidy = [this](qint64 AId, int AModifiers, int AVirtualKey, const QString& AText) {
        try {
            FData.SetClipHotkey(AId, AModifiers, AVirtualKey, AText);
        } catch (const TStoreError&) {
        }
    };
    for (const THotkeyRow& Row : ReadHotkeyRows(FData)) {
        TStoredHotkey Hotkey = StoredHotkeyOf(Row.Modifiers, Row.VirtualKey);
        if (Hotkey.Legacy) {
            const TShortCut ShortCut = HotkeyToShortCut(Hotkey.Modifiers, Hotkey.VirtualKey);
            // The rewrite happens before the checks below, so a row in the older form is converted
            // even when it is then skipped or cleared.
            Tidy(Row.Id, int(Hotkey.Modifiers), int(Hotkey.VirtualKey),
                 ShortCutToText(ShortCut, FKeyboard));
        }
        if (Hotkey.Modifiers == 0 || Hotkey.VirtualKey == 0)
            continue; // incomplete: neither registered nor cleared
        const quint32 Combo = MakeHotkeyCombo(Hotkey.Modifiers, Hotkey.VirtualKey);
        if (Used.contains(Combo)) {
            Tidy(Row.Id, 0, 0, QString()); // the program already uses it
            continue;
        }
        // A refused combination stays out of Used, so a later clip with the same combination also
        // tries to register it.
        if (FHotkeys->RegisterHotkey(ClipIdToHotkeyId(Row.Id), Hotkey.Modifiers, Hotkey.VirtualKey))
            Used.insert(Combo);
        else
            Result.TakenClips.insert(Row.Id);
    }
    return Result;
}
