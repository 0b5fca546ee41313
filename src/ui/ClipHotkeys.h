#pragma once

#include "ui/AppSettings.h"

#include <QSet>
#include <QtGlobal>

class TdmData;
class THotkeyManager;
class TKeyboard;

// The hotkey id of a clip's hotkey (clip id + 1000, as a 32-bit sum) and back (0 below 1000).
int ClipIdToHotkeyId(qint64 AClipId);
qint64 HotkeyIdToClipId(int AHotkeyId);

// Ctrl+`: pastes the newest clip; fixed, and taken before any clip's hotkey.
constexpr quint32 PasteLatestModifiers = MOD_CONTROL;
constexpr quint32 PasteLatestVirtualKey = VK_OEM_3;

// What a registration pass found.
struct THotkeyPassResult {
    // The minimise/restore hotkey is asked for and the system refused it.
    bool MinimizeRestoreRefused = false;
    // Clips whose stored hotkey another application holds: kept in the store, not registered.
    QSet<qint64> TakenClips;
};

// Registers the program's hotkeys and the current category's clip hotkeys with the hotkey
// manager, and settles conflicts among them.
class TClipHotkeys {
public:
    TClipHotkeys(TdmData& AData, THotkeyManager* AHotkeys, TKeyboard* AKeyboard)
        : FData(AData), FHotkeys(AHotkeys), FKeyboard(AKeyboard) {}

    // Paste-latest (its failure ignored) and, when set, the minimise/restore hotkey. True when
    // the minimise/restore hotkey is wanted and refused.
    bool RegisterProgramHotkeys(const TMinimizeRestoreHotkey& AMinimizeRestore);

    // Releases every hotkey and registers them all anew: the program's first, then each clip of
    // the category in ascending id order. A stored hotkey of an older form is rewritten in the
    // current one. A clip whose combination the program already uses (paste-latest,
    // minimise/restore, a clip with a lower id) loses its stored hotkey; a clip whose
    // combination another application holds keeps it and is reported in TakenClips, and the
    // next pass tries again.
    THotkeyPassResult RegisterAllHotkeys(const TMinimizeRestoreHotkey& AMinimizeRestore);

private:
    TdmData& FData;
    THotkeyManager* FHotkeys;
    TKeyboard* FKeyboard;
};

// A stored clip hotkey as the program uses it: a row of an older form holds a whole shortcut
// in hotkey_vk (above 255), whose bits give the flags when none are stored.
struct TStoredHotkey {
    quint32 Modifiers = 0;
    quint32 VirtualKey = 0;
    bool Legacy = false; // stored in the older form
};
TStoredHotkey StoredHotkeyOf(qint64 AModifiers, qint64 AVirtualKey);
