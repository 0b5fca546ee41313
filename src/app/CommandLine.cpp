/*
 * Turns the argument list into a TCommandLine and builds the texts of --help and --version.
 * ParseCommandLine declares the program's own options and also Qt's application options, so that
 * those parse without error. It then checks, in this order: help, version, at most one known
 * command, and --minimized not combined with a command. The first failure returns a fresh
 * UsageError record. UsageText lists the options and then every instance command with its help
 * text, each through HelpRow.
 */
#include "app/CommandLine.h"

#include "app/InstanceCommands.h"
#include "i18n/translation.h"

#include <QCommandLineParser>

namespace {

// Options of Qt's application object, accepted here and read by it.
const char* const QtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "style",         "stylesheet", "display",
    "session",     "geometry",           "name",          "title"};
// These take no value, so a following argument is not consumed by them.
const char* const QtFlagOptions[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

// The field width of -18 left-aligns the names and pads them to 18 characters: "--minimized" (11
// characters) gets 7 spaces. A longer name is not cut and pushes its text right.
QString HelpRow(const QString& ANames, const QString& AText) {
    return QStringLiteral("  %1%2\n").arg(ANames, -18).arg(AText);
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& AArguments) {
    QCommandLineParser Parser;
    // Single-dash words such as -platform or -style are read as long options, the way Qt's
    // application object spells them.
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption Help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption Version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption Minimized(QStringLiteral("minimized"));
    Parser.addOptions({Help, Version, Minimized});
    // Giving each option a value name makes the parser consume the next argument. So "-style
    // fusion" is not left with "fusion" as a positional command.
    for (const char* Name : QtValueOptions)
        Parser.addOption(
            QCommandLineOption(QString::fromLatin1(Name), QString(), QStringLiteral("value")));
    for (const char* Name : QtFlagOptions)
        Parser.addOption(QCommandLineOption(QString::fromLatin1(Name)));

    TCommandLine Result;
    // Builds a new record rather than editing Result, so Minimized and Command stay at their
    // defaults in an error.
    auto Fail = [&](const QString& AError) {
        TCommandLine Error; // nothing of a faulty command line is acted on
        Error.Action = TCommandLineAction::UsageError;
        Error.Error = AError;
        return Error;
    };
    // parse() takes the first element as the program's name, so an empty list is given one and
    // parses as no arguments at all. Unknown options and missing values fail here, before help is
    // looked at.
    if (!Parser.parse(AArguments.isEmpty() ? QStringList{QStringLiteral("stashwell")} : AArguments))
        return Fail(Parser.errorText());
    // Help wins over version and over any command check: "--help a b" shows help rather than a
    // usage error.
    if (Parser.isSet(Help)) {
        Result.Action = TCommandLineAction::ShowHelp;
        return Result;
    }
    if (Parser.isSet(Version)) {
        Result.Action = TCommandLineAction::ShowVersion;
        return Result;
    }
    const QStringList Positional = Parser.positionalArguments();
    // For example, "pause resume" fails with "Only one command can be given: pause resume".
    if (Positional.size() > 1)
        return Fail(Translate("Only one command can be given: %1")
                        .arg(Positional.join(QStringLiteral(" "))));
    if (Positional.size() == 1) {
        // The match is exact and case-sensitive against the names of the command table.
        if (!InstanceCommandNames().contains(Positional.first()))
            return Fail(Translate("Unknown command: %1").arg(Positional.first()));
        Result.Command = Positional.first();
    }
    Result.Minimized = Parser.isSet(Minimized);
    // --minimized alone is accepted; with a command it is a usage error.
    if (Result.Minimized && !Result.Command.isEmpty())
        return Fail(Translate("--minimized cannot be combined with a command."));
    return Result;
}

QString UsageText() {
    QString Text = Translate("Usage: stashwell [--minimized] [COMMAND]") + u'\n' +
                   Translate("Clipboard history manager for the X11 desktop.") +
                   QStringLiteral("\n\n") + Translate("Options:") + u'\n';
    Text += HelpRow(QStringLiteral("-h, --help"), Translate("Show this help and exit."));
    Text += HelpRow(QStringLiteral("-v, --version"), Translate("Show the version and exit."));
    Text += HelpRow(QStringLiteral("--minimized"), Translate("Start without showing the window."));
    Text += u'\n' + Translate("Commands, handed to the running Stashwell:") + u'\n';
    // Rows follow the order of InstanceCommandNames().
    for (const QString& Command : InstanceCommandNames())
        Text += HelpRow(Command, InstanceCommandHelp(Command));
    return Text;
}

QString VersionText() {
    return QStringLiteral("Stashwell ") + QStringLiteral(STASHWELL_VERSION_TEXT);
}
