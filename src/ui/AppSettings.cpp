/*
 * Turns the "settings" section of an ini file into a TAppSettings and back, through TIniFile.
 * Reading starts from the struct's defaults and overlays each key the file holds; a hotkey or keep
 * count that does not pass its check falls back to its default. Writing first checks, without
 * changing the file, whether it can be written, and only then writes the keys one by one.
 * ParseKeepCount backs reading, writing and IsValidKeepCount alike, so all three accept the same
 * texts.
 */
#include "ui/AppSettings.h"

#include "store/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("settings");

// Parses in base 10, so leading zeros read as decimal: " 007 " gives 7 and is valid, while "0" or
// "-3" parse but fail the above-zero test and "abc" fails to parse. ACount is written even on
// failure, so callers must go by the result.
bool ParseKeepCount(const QString& AText, int& ACount) {
    bool Ok = false;
    ACount = AText.trimmed().toInt(&Ok, 10);
    return Ok && ACount > 0;
}

// Why the file cannot be written, found without changing it: an existing file that cannot be
// opened for appending, or a folder in which no new file can be made.
QString WriteProblem(const QString& APath) {
    // A path that names a folder can never be written as a file, so it is reported before any open
    // is tried.
    const QFileInfo Info(APath);
    if (Info.exists() && Info.isDir())
        return QStringLiteral("%1: is a folder").arg(APath);
    // For an existing file, opening for appending tests write permission without truncating or
    // changing what it holds.
    if (Info.exists()) {
        QFile File(APath);
        if (!File.open(QIODevice::Append))
            return QStringLiteral("%1: %2").arg(APath, File.errorString());
        return QString();
    }
    // With no file yet, making and at once removing a probe file in the same folder tests whether
    // a new file can be created there.
    QFile Probe(Info.absolutePath() + QStringLiteral("/.settings-write-test"));
    if (!Probe.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(APath, Probe.errorString());
    Probe.remove();
    return QString();
}

} // namespace

// Starts from the defaults, so every other field keeps its default value; ClipboardMonitoring, for
// one, stays true.
TAppSettings TAppSettings::NoneApplied() {
    TAppSettings Settings;
    Settings.UseDoubleClickToPaste = false;
    Settings.UseEnterKeyToPaste = false;
    Settings.UseHotkeyToMinimizeAndRestoreProgram = false;
    return Settings;
}

// Falls back to DefaultKeepOnlyLastClips: "abc" gives 20, " 15 " gives 15.
int KeepCountOf(const QString& AText) {
    int Count = 0;
    return ParseKeepCount(AText, Count) ? Count : DefaultKeepOnlyLastClips;
}

bool IsValidKeepCount(const QString& AText) {
    int Count = 0;
    return ParseKeepCount(AText, Count);
}

// Both parts come from the same shortcut; if either of them comes out 0, an empty hotkey is
// returned rather than a half-set one.
TMinimizeRestoreHotkey MinimizeRestoreHotkeyOf(const TAppSettings& ASettings) {
    if (!ASettings.UseHotkeyToMinimizeAndRestoreProgram)
        return {};
    TMinimizeRestoreHotkey Hotkey;
    Hotkey.Modifiers = ShortCutToModifiers(ASettings.HotKeyToMinimizeAndRestore);
    Hotkey.VirtualKey = ShortCutToVirtualKey(ASettings.HotKeyToMinimizeAndRestore);
    return Hotkey.IsSet() ? Hotkey : TMinimizeRestoreHotkey();
}

// Zero or below gives the default; above the limit is clamped: 5000 gives 2047, 10 stays 10.
int ReadMaxClipMegabytes(const QString& APath) {
    const TIniFile Ini(APath);
    const int Megabytes =
        Ini.ReadInteger(Section, QStringLiteral("MaxClipMegabytes"), DefaultMaxClipMegabytes);
    return Megabytes > 0 ? qMin(Megabytes, HighestMaxClipMegabytes) : DefaultMaxClipMegabytes;
}

TAppSettings ReadAppSettings(const QString& APath) {
    TAppSettings Settings;
    const TIniFile Ini(APath);
    // Without a file the defaults come back as they are.
    if (!Ini.Exists())
        return Settings;
    // The field's current value is passed as the fallback, so a key the file lacks keeps the
    // default.
    auto ReadBool = [&](const char* AKey, bool& AValue) {
        AValue = Ini.ReadBool(Section, QString::fromLatin1(AKey), AValue);
    };
    ReadBool("ClipboardMonitoring", Settings.ClipboardMonitoring);
    ReadBool("PasteAsPlainText", Settings.PasteAsPlainText);
    ReadBool("UseDoubleClickToPaste", Settings.UseDoubleClickToPaste);
    ReadBool("UseEnterKeyToPaste", Settings.UseEnterKeyToPaste);
    ReadBool("UseHotkeyToMinimizeAndRestoreProgram", Settings.UseHotkeyToMinimizeAndRestoreProgram);
    // Only the low 16 bits of the stored integer are kept; a stored 0x10000 masks to 0 and so
    // falls back to the default shortcut.
    const TShortCut Stored =
        TShortCut(Ini.ReadInteger(Section, QStringLiteral("HotKeyToMinimizeAndRestore"),
                                  Settings.HotKeyToMinimizeAndRestore) &
                  0xFFFF);
    Settings.HotKeyToMinimizeAndRestore = Stored != 0 ? Stored : DefaultMinimizeRestoreShortCut;
    ReadBool("AutomaticallyRemoveOldClips", Settings.AutomaticallyRemoveOldClips);
    // A valid text is kept as typed, so "007" stays "007" here; only an invalid one becomes "20".
    const QString Keep =
        Ini.ReadString(Section, QStringLiteral("KeepOnlyLastClips"), Settings.KeepOnlyLastClips);
    Settings.KeepOnlyLastClips =
        IsValidKeepCount(Keep) ? Keep : QString::number(DefaultKeepOnlyLastClips);
    ReadBool("StartWithSession", Settings.StartWithSession);
    ReadBool("CloseToTray", Settings.CloseToTray);
    return Settings;
}

bool WriteAppSettings(const QString& APath, const TAppSettings& ASettings, QString& AError) {
    // The folder is made first so that WriteProblem probes the real folder; mkpath's result is not
    // checked, and a failure surfaces as the probe's error.
    QDir().mkpath(QFileInfo(APath).absolutePath());
    AError = WriteProblem(APath);
    if (!AError.isEmpty())
        return false;
    TIniFile Ini(APath);
    // Normalised on writing: "007" is stored as "7", an invalid text as "20".
    const QString Keep = QString::number(KeepCountOf(ASettings.KeepOnlyLastClips));
    const QList<QPair<QString, QString>> Keys = {
        {QStringLiteral("ClipboardMonitoring"), ASettings.ClipboardMonitoring ? "1" : "0"},
        {QStringLiteral("PasteAsPlainText"), ASettings.PasteAsPlainText ? "1" : "0"},
        {QStringLiteral("UseDoubleClickToPaste"), ASettings.UseDoubleClickToPaste ? "1" : "0"},
        {QStringLiteral("UseEnterKeyToPaste"), ASettings.UseEnterKeyToPaste ? "1" : "0"},
        {QStringLiteral("UseHotkeyToMinimizeAndRestoreProgram"),
         ASettings.UseHotkeyToMinimizeAndRestoreProgram ? "1" : "0"},
        {QStringLiteral("HotKeyToMinimizeAndRestore"),
         QString::number(ASettings.HotKeyToMinimizeAndRestore)},
        {QStringLiteral("AutomaticallyRemoveOldClips"),
         ASettings.AutomaticallyRemoveOldClips ? "1" : "0"},
        {QStringLiteral("KeepOnlyLastClips"), Keep},
        {QStringLiteral("StartWithSession"), ASettings.StartWithSession ? "1" : "0"},
        {QStringLiteral("CloseToTray"), ASettings.CloseToTray ? "1" : "0"},
    };
    // A failure stops at that key: the keys before it are already in the file, and AError holds
    // only the path.
    for (const auto& [Key, Value] : Keys) {
        if (!Ini.WriteString(Section, Key, Value)) {
            AError = APath;
            return false;
        }
    }
    return true;
}

// The same probe as WriteAppSettings, then a single key; no other key of the section is touched.
bool WriteClipboardMonitoring(const QString& APath, bool AOn, QString& AError) {
    QDir().mkpath(QFileInfo(APath).absolutePath());
    AError = WriteProblem(APath);
    if (!AError.isEmpty())
        return false;
    if (TIniFile(APath).WriteBool(Section, QStringLiteral("ClipboardMonitoring"), AOn))
        return true;
    AError = APath;
    return false;
}
