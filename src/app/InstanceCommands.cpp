#include "app/InstanceCommands.h"

#include "i18n/translation.h"
#include "input/uHotkeys.h"
#include "ui/PastePath.h"
#include "ui/RecordingSwitch.h"
#include "ui/TrayIcon.h"
#include "ui/uMain.h"

#include <QTimer>

namespace {

struct TCommandInfo {
    QString Name;
    const char* Help;
    bool StartsInstance;
};

const QList<TCommandInfo>& Commands() {
    static const QList<TCommandInfo> List = {
        {QStringLiteral("show"), "Show the window; starts Stashwell when it is not running.", true},
        {QStringLiteral("toggle"),
         "Hide the window when it is shown, show it otherwise; starts Stashwell when it is not "
         "running.",
         true},
        {QStringLiteral("paste-newest"), "Paste the newest clip into the active window.", false},
        {QStringLiteral("pause"), "Stop recording the clipboard.", false},
        {QStringLiteral("resume"), "Record the clipboard again.", false},
    };
    return List;
}

} // namespace

const QStringList& InstanceCommandNames() {
    static const QStringList Names = [] {
        QStringList List;
        for (const TCommandInfo& Command : Commands())
            List.append(Command.Name);
        return List;
    }();
    return Names;
}

QString InstanceCommandHelp(const QString& ACommand) {
    for (const TCommandInfo& Command : Commands())
        if (Command.Name == ACommand)
            return Translate(Command.Help);
    return QString();
}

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
    if (ACommand == QStringLiteral("pause") || ACommand == QStringLiteral("resume")) {
        QString Error;
        if (!SetClipboardRecording(FWindow, ACommand == QStringLiteral("resume"), Error))
            return Translate("The settings could not be saved.") + u' ' + Error;
        return QString();
    }
    if (ACommand == QStringLiteral("show")) {
        QTimer::singleShot(0, &FWindow, &TfrmMain::BringToFront);
        return QString();
    }
    if (ACommand == QStringLiteral("toggle")) {
        QTimer::singleShot(0, &FWindow,
                           [this] { ToggleMainWindow(FWindow, FTray && FTray->IsDocked()); });
        return QString();
    }
    if (ACommand == QStringLiteral("paste-newest")) {
        if (!FWindow.PastePath())
            return Translate("Stashwell is not ready to paste.");
        QTimer::singleShot(0, FWindow.PastePath(),
                           [this] { FWindow.PastePath()->HotkeyPressed(PasteLatestHotkeyId); });
        return QString();
    }
    return Translate("Unknown command: %1").arg(ACommand);
}
