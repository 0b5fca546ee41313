#pragma once

#include "input/HotkeyTypes.h"

#include <QString>

// Ctrl+Shift+Z, the minimise/restore hotkey until the user picks another.
constexpr TShortCut DefaultMinimizeRestoreShortCut = TShortCut(scCtrl | scShift | VK_Z);
// The keep count when none or no valid one is given.
constexpr int DefaultKeepOnlyLastClips = 20;
// The most one format of a clip may hold, in megabytes, when settings.ini sets no valid limit;
// and the highest limit that can be set.
constexpr int DefaultMaxClipMegabytes = 64;
constexpr int HighestMaxClipMegabytes = 2047;

// The user's options as the section "settings" of settings.ini keeps them. A new option is a
// field here, a key in ReadAppSettings and WriteAppSettings, and a control of the settings
// dialog.
struct TAppSettings {
    bool ClipboardMonitoring = true;
    bool PasteAsPlainText = false;
    bool UseDoubleClickToPaste = true;
    bool UseEnterKeyToPaste = true;
    bool UseHotkeyToMinimizeAndRestoreProgram = true;
    TShortCut HotKeyToMinimizeAndRestore = DefaultMinimizeRestoreShortCut;
    bool AutomaticallyRemoveOldClips = false;
    QString KeepOnlyLastClips = QStringLiteral("20"); // as typed; see KeepCountOf
    bool StartWithSession = false;                    // the autostart entry exists
    bool CloseToTray = false; // closing the window hides it while a tray holds the icon

    // What is in force before any settings are applied: nothing is trimmed, pasted as plain
    // text or triggered by a double click or Enter, and no minimise/restore hotkey is held.
    static TAppSettings NoneApplied();

    bool operator==(const TAppSettings&) const = default;
};

// The keep count of a typed text: the trimmed text as a whole number above 0, else 20.
int KeepCountOf(const QString& AText);
// Whether the trimmed text is a whole number above 0 (spaces around and leading zeros allowed).
bool IsValidKeepCount(const QString& AText);

// The minimise/restore hotkey as modifier flags and key; both 0 when the option is off or the
// shortcut lacks a modifier or a key.
struct TMinimizeRestoreHotkey {
    quint32 Modifiers = 0;
    quint32 VirtualKey = 0;
    bool IsSet() const { return Modifiers != 0 && VirtualKey != 0; }
};
TMinimizeRestoreHotkey MinimizeRestoreHotkeyOf(const TAppSettings& ASettings);

// The saved settings: the defaults, overlaid by what the file holds. A missing key or a value
// that is not a number keeps the default; a stored hotkey whose low 16 bits are 0 means the
// default hotkey; a keep count that is not valid reads as "20", a valid one as it stands.
TAppSettings ReadAppSettings(const QString& APath);
// "MaxClipMegabytes" of the section, kept in the file only (the dialog does not show it): a
// whole number above 0, at most HighestMaxClipMegabytes; a missing or invalid value gives the
// default.
int ReadMaxClipMegabytes(const QString& APath);
// Writes every key of the section, the keep count normalised to plain digits, creating the
// folder when missing; every other section and key of the file stays as it was. False with
// AError set when the file cannot be written; nothing is written then.
bool WriteAppSettings(const QString& APath, const TAppSettings& ASettings, QString& AError);
// Writes only the recording option, as pausing or resuming from outside the dialog does.
bool WriteClipboardMonitoring(const QString& APath, bool AOn, QString& AError);
