#include "app/CommandLine.h"
#include "app/IdleMemoryRelease.h"
#include "app/InstallPaths.h"
#include "app/InstanceCommands.h"
#include "i18n/translation.h"
#include "platform/x11/X11Platform.h"
#include "store/uData.h"
#include "ui/Messages.h"
#include "ui/SessionEnd.h"
#include "ui/SingleInstance.h"
#include "ui/StashwellApplication.h"
#include "ui/Theme.h"
#include "ui/TrayIcon.h"
#include "ui/uMain.h"
#include "update/StartupCheck.h"

#include <cstdio>

namespace {

// Exit status when a command could not be carried out (no instance runs, or it refused).
constexpr int CommandFailedStatus = 1;

void Print(FILE* AStream, const QString& AText) {
    std::fputs(AText.toLocal8Bit().constData(), AStream);
}

// Hands a command to the running instance; the process's exit status.
int SendCommand(const TSingleInstance& AInstance, const QString& ACommand) {
    QString error;
    switch (AInstance.Send(ACommand, error)) {
    case TSingleInstance::TSendResult::Done:
        return 0;
    case TSingleInstance::TSendResult::NotRunning:
        Print(stderr,
              QStringLiteral("stashwell: %1\n").arg(Translate("Stashwell is not running.")));
        return CommandFailedStatus;
    case TSingleInstance::TSendResult::Failed:
        break;
    }
    Print(stderr, QStringLiteral("stashwell: %1\n").arg(error));
    return CommandFailedStatus;
}

// --help, --version, a usage error, or a command for the running program.
int RunWithoutWindows(const TCommandLine& ACommandLine) {
    switch (ACommandLine.Action) {
    case TCommandLineAction::ShowHelp:
        Print(stdout, UsageText());
        return 0;
    case TCommandLineAction::ShowVersion:
        Print(stdout, VersionText() + u'\n');
        return 0;
    case TCommandLineAction::UsageError:
        Print(stderr, QStringLiteral("stashwell: %1\n\n").arg(ACommandLine.Error) + UsageText());
        return UsageExitStatus;
    case TCommandLineAction::Run:
        break;
    }
    return SendCommand(TSingleInstance(), ACommandLine.Command);
}

// Starts the program, or hands a plain start, show or toggle to the one that runs.
int RunProgram(int& argc, char** argv, const TCommandLine& ACommandLine) {
    TStashwellApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stashwell"));
    LoadTranslation();
    QGuiApplication::setDesktopFileName(ApplicationId());
    // The program ends when the main window closes (see TTrayIcon), not when the last window
    // does: a message box or the tray menu closing while the window is hidden must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    TSingleInstance instance;
    if (!instance.Claim())
        return SendCommand(instance, ACommandLine.Command.isEmpty() ? QStringLiteral("show")
                                                                    : ACommandLine.Command);

    QString themeError;
    if (!ApplyLightBlueTheme(app, themeError))
        ShowMessage(nullptr, TMessageKind::Error, themeError);

    TX11Platform platform;
    TdmData dmData;
    TfrmMain frmMain(dmData, platform.Services());
    // A signal or the end of the desktop session ends the program as closing the window does:
    // the event loop ends, so the window saves its layout and the store is closed.
    TSessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &TSessionEnd::EndRequested, &app, [] { QApplication::quit(); });
    QObject::connect(&sessionEnd, &TSessionEnd::SaveRequested, &frmMain, &TfrmMain::SaveLayout);
    QApplication::setWindowIcon(frmMain.windowIcon());
    TTrayIcon tray(frmMain);
    TInstanceCommands commands(frmMain, &tray);
    // What start-up, a clip, a command or the user's work left free goes back to the system.
    TIdleMemoryRelease idleMemory([&] { dmData.Connection().ReleaseCacheMemory(); });
    idleMemory.WatchUserInput();
    QObject::connect(&frmMain, &TfrmMain::ClipHandled, &idleMemory, &TIdleMemoryRelease::WorkDone);
    instance.SetCommandHandler([&](const QString& ACommand) {
        idleMemory.WorkDone();
        return commands.Run(ACommand);
    });
    if (ACommandLine.Minimized) {
        // Not shown, so the saved settings are put in force here rather than by the showing.
        frmMain.FormShow();
    } else {
        frmMain.show();
    }
    ScheduleStartupVersionCheck(&frmMain);
    idleMemory.WorkDone();
    return app.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.Action == TCommandLineAction::Run && CommandStartsInstance(commandLine.Command))
        return RunProgram(argc, argv, commandLine);
    // No window is needed: the texts come in the user's language, read once it is known.
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Stashwell"));
    LoadTranslation();
    return RunWithoutWindows(ParseCommandLine(arguments));
}
