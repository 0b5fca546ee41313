/*
 * Holds the table of commands a later start may send, their help texts, and whether each one may
 * start the program; it also carries out a received command. Commands() is the only list of names,
 * and InstanceCommandNames and CommandStartsInstance read it in its order. Run dispatches by name.
 * Pause and resume act at once so that a failure can be returned. Show, toggle and paste-newest
 * are queued on a zero-delay timer and run after Run returns.
 */
#include "app/InstanceCommands.h"

#include "i18n/translation.h"
#include "input/uHotkeys.h"
#include "ui/PastePath.h"
#include "ui/RecordingSwitch.h"
#include "ui/TrayIcon.h"
#include "ui/uMain.h"

#include <QTimer>

namespace {

// StartsInstance is whether the command may start the program when none is running.
struct TCommandInfo {
    QString Name;
    bool StartsInstance;
};

const QList<TCommandInfo>& Commands() {
    static const QList<TCommandInfo> List = {
        {QStringLiteral("show"), true},          {QStringLiteral("toggle"), true},
        {QStringLiteral("paste-newest"), false}, {QStringLiteral("pause"), false},
        {QStringLiteral("resume"), false},
    };
    return List;
}

} // namespace

const QStringList& InstanceCommandNames() {
    // Built once, on first use, in table order: show, toggle, paste-newest, pause, resume.
    static const QStringList Names = [] {
        QStringList List;
        for (const TCommandInfo& Command : Commands())
            List.append(Command.Name);
        return List;
    }();
    return Names;
}

// Kept apart from the table: a name added to Commands() without a branch here gets an empty help
// row in UsageText.
QString InstanceCommandHelp(const QString& ACommand) {
    if (ACommand == QStringLiteral("show"))
        return Translate("Show the window; starts Stashwell when it is not running.");
    if (ACommand == QStringLiteral("toggle"))
        return Translate("Hide the window when it is shown, show it otherwise; starts Stashwell "
                         "when needed.");
    if (ACommand == QStringLiteral("paste-newest"))
        return Translate("Paste the newest clip into the active window.");
    if (ACommand == QStringLiteral("pause"))
        return Translate("Stop recording the clipboard.");
    if (ACommand == QStringLiteral("resume"))
        return Translate("Record the clipboard again.");
    return QString();
}

// An empty command is a plain start, so it starts the program; a name not in the table starts
// nothing.
bool CommandStartsInstance(const QString& ACommand) {
    if (ACommand.isEmpty())
        return true;
    for (const TCommandInfo& Command : Commands())
        if (Command.Name == ACommand)
            return Command.StartsInstance;
    return false;
}

TInstanceCommands::TInstanceCommands(TfrmMain& AWindow, TTrayIcon* ATray, QObject* AParent)
    : QObject(AParent), FWindow(AWindow), FTray(ATray) {}

QString TInstanceCommands::Run(const QString& ACommand) {
    // Runs synchronously because saving the setting can fail, and that failure is the answer sent
    // back. The settings error is appended after a space.
    if (ACommand == QStringLiteral("pause") || ACommand == QStringLiteral("resume")) {
        QString Error;
        if (!SetClipboardRecording(FWindow, ACommand == QStringLiteral("resume"), Error))
            return Translate("The settings could not be saved.") + u' ' + Error;
        return QString();
    }
    if (ACommand == QStringLiteral("show")) {
        // The window is the timer's context, so the call is dropped if the window is destroyed
        // first.
        QTimer::singleShot(0, &FWindow, &TfrmMain::BringToFront);
        return QString();
    }
    if (ACommand == QStringLiteral("toggle")) {
        // Whether the tray icon is docked decides whether toggling hides the window or minimises
        // it. With no tray, it minimises.
        QTimer::singleShot(0, &FWindow,
                           [this] { ToggleMainWindow(FWindow, FTray && FTray->IsDocked()); });
        return QString();
    }
    if (ACommand == QStringLiteral("paste-newest")) {
        // The paste path object is the context and receives the same hotkey id as the paste-newest
        // hotkey.
        QTimer::singleShot(0, FWindow.PastePath(),
                           [this] { FWindow.PastePath()->HotkeyPressed(PasteLatestHotkeyId); });
        return QString();
    }
    // Reached only for a name outside the table.
    return Translate("Unknown command: %1").arg(ACommand);
}
