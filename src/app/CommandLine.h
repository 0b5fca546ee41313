#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line. The arguments are read before any
// window system connection exists, so --help, --version and a usage error work anywhere.
enum class TCommandLineAction { Run, ShowHelp, ShowVersion, UsageError };

// The exit status of a usage error (an unknown option or command, a missing value).
constexpr int UsageExitStatus = 2;

struct TCommandLine {
    TCommandLineAction Action = TCommandLineAction::Run;
    bool Minimized = false; // start without showing the window
    QString Command;        // one of InstanceCommandNames(), empty for a plain start
    QString Error;          // what was wrong, for UsageError
};

// Reads the arguments (the program's name first). Qt's own options such as -platform or
// -style are accepted and left to the application object.
TCommandLine ParseCommandLine(const QStringList& AArguments);

// The text of --help: the usage line, the options and the commands.
QString UsageText();
// The text of --version: the program's name and version.
QString VersionText();
