#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TfrmMain;
class TTrayIcon;

// The commands a later start hands to the running program through the single-instance socket.
const QStringList& InstanceCommandNames();
// What a command does, for --help (translated).
QString InstanceCommandHelp(const QString& ACommand);
// Whether a command starts the program when none runs (show and toggle do; the others need a
// running program). A plain start (no command) starts it too.
bool CommandStartsInstance(const QString& ACommand);

// Carries out the commands in the running program: show, toggle, paste-newest (as the paste
// newest hotkey does), pause and resume recording.
class TInstanceCommands : public QObject {
    Q_OBJECT
public:
    // ATray may be null (no tray icon; a toggled window is minimised instead of hidden).
    TInstanceCommands(TfrmMain& AWindow, TTrayIcon* ATray, QObject* AParent = nullptr);

    // Runs a command; returns why it failed, empty when it was carried out. Commands that work
    // on windows run once the answer has been sent, so a message box they raise never holds up
    // the process that asked.
    QString Run(const QString& ACommand);

private:
    TfrmMain& FWindow;
    TTrayIcon* FTray;
};
