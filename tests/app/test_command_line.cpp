// The command line: what the arguments ask for, the texts of --help and --version, and what the
// real program does with them before any window system is involved (no display is needed).
#include "app/CommandLine.h"
#include "app/InstallPaths.h"
#include "app/InstanceCommands.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each test checks one part of the command line through a table of rows from its _data function.
// The pure functions are called directly: ParseCommandLine, UsageText, CommandStartsInstance and
// DataFileLocations. Only programOutputAndExitStatus starts the built program, STASHWELL_BINARY,
// as a separate process, with its environment changed and a fresh runtime folder it must leave
// empty.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void helpNamesEveryOptionAndCommand();
    void commandsThatStartTheProgram_data();
    void commandsThatStartTheProgram();
    void dataFilesBesideTheProgramThenUnderItsPrefix();
    void programOutputAndExitStatus_data();
    void programOutputAndExitStatus();
};

// Registering the enum lets QTest keep it in a data column and lets QFETCH read it back.
Q_DECLARE_METATYPE(TCommandLineAction)

void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TCommandLineAction>("action");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<QString>("errorMentions");
    using A = TCommandLineAction;
    // Each row gives the action, the command, the minimized flag and a piece the error must
    // contain. An empty piece means there must be no error at all.
    QTest::newRow("plain start") << QStringList{} << A::Run << "" << false << "";
    QTest::newRow("--minimized") << QStringList{"--minimized"} << A::Run << "" << true << "";
    QTest::newRow("-minimized") << QStringList{"-minimized"} << A::Run << "" << true << "";
    // There is one row per name from InstanceCommandNames, so a command added there is tested here
    // without a new row.
    for (const QString& command : InstanceCommandNames())
        QTest::newRow(qPrintable(command))
            << QStringList{command} << A::Run << command << false << "";
    QTest::newRow("--help") << QStringList{"--help"} << A::ShowHelp << "" << false << "";
    // Help wins over a command that follows it, and the command is then dropped.
    QTest::newRow("-h with a command")
        << QStringList{"-h", "pause"} << A::ShowHelp << "" << false << "";
    QTest::newRow("--version") << QStringList{"--version"} << A::ShowVersion << "" << false << "";
    QTest::newRow("-v") << QStringList{"-v"} << A::ShowVersion << "" << false << "";
    // Qt's own options, with their values, are let through and are not taken as the command, so
    // "show" after them is still found.
    QTest::newRow("Qt's -platform")
        << QStringList{"-platform", "offscreen", "show"} << A::Run << "show" << false << "";
    QTest::newRow("Qt's --style=") << QStringList{"--style=fusion"} << A::Run << "" << false << "";
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << A::UsageError << "" << false << "bogus";
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << A::UsageError << "" << false << "x";
    QTest::newRow("value for a flag")
        << QStringList{"--minimized=yes"} << A::UsageError << "" << false << "minimized";
    QTest::newRow("unknown command")
        << QStringList{"frob"} << A::UsageError << "" << false << "frob";
    // Command names are matched case by case: "PAUSE" is rejected.
    QTest::newRow("command in capitals")
        << QStringList{"PAUSE"} << A::UsageError << "" << false << "PAUSE";
    // The error quotes both commands as given, separated by a space.
    QTest::newRow("two commands") << QStringList{"show", "pause"} << A::UsageError << "" << false
                                  << "show pause";
    // --minimized is accepted only without a command.
    QTest::newRow("--minimized with a command")
        << QStringList{"--minimized", "toggle"} << A::UsageError << "" << false << "--minimized";
}

void TestCommandLine::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(TCommandLineAction, action);
    QFETCH(QString, command);
    QFETCH(bool, minimized);
    QFETCH(QString, errorMentions);
    // The list starts with a program name, as argv does; the rows list only the arguments after
    // it.
    const TCommandLine result =
        ParseCommandLine(QStringList{QStringLiteral("stashwell")} + arguments);
    QCOMPARE(result.Action, action);
    QCOMPARE(result.Command, command);
    QCOMPARE(result.Minimized, minimized);
    // An empty errorMentions demands an empty Error; otherwise the whole error text is printed
    // when it lacks the piece.
    if (errorMentions.isEmpty())
        QVERIFY(result.Error.isEmpty());
    else
        QVERIFY2(result.Error.contains(errorMentions), qPrintable(result.Error));
}

void TestCommandLine::helpNamesEveryOptionAndCommand() {
    const QString usage = UsageText();
    QVERIFY(usage.startsWith(QStringLiteral("Usage: stashwell")));
    for (const char* option : {"--help", "--version", "--minimized"})
        QVERIFY2(usage.contains(QString::fromLatin1(option)), option);
    for (const QString& command : InstanceCommandNames()) {
        QVERIFY(!InstanceCommandHelp(command).isEmpty());
        // Each command must appear after two spaces and before a space, so a name found only
        // inside a longer word does not count.
        QVERIFY2(usage.contains(QStringLiteral("  ") + command + u' '), qPrintable(command));
    }
    QCOMPARE(VersionText(), QStringLiteral("Stashwell 2.3"));
}

void TestCommandLine::commandsThatStartTheProgram_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("starts");
    // Of the rows, only the plain start (an empty command), show and toggle start the program; the
    // other commands and an unknown name do not.
    QTest::newRow("plain start") << "" << true;
    QTest::newRow("show") << "show" << true;
    QTest::newRow("toggle") << "toggle" << true;
    QTest::newRow("paste-newest") << "paste-newest" << false;
    QTest::newRow("pause") << "pause" << false;
    QTest::newRow("resume") << "resume" << false;
    QTest::newRow("unknown") << "frob" << false;
}

void TestCommandLine::commandsThatStartTheProgram() {
    QFETCH(QString, command);
    QFETCH(bool, starts);
    QCOMPARE(CommandStartsInstance(command), starts);
}

void TestCommandLine::dataFilesBesideTheProgramThenUnderItsPrefix() {
    // The folder of the program comes first, then share/stashwell under the folder above bin.
    QCOMPARE(DataFileLocations(QStringLiteral("/opt/sw/bin"), QStringLiteral("transl.dt")),
             (QStringList{QStringLiteral("/opt/sw/bin/transl.dt"),
                          QStringLiteral("/opt/sw/share/stashwell/transl.dt")}));
    QVERIFY(ApplicationId().count(u'.') >= 2); // reverse-domain form
}

// The real program, with no display and a private runtime folder: what it prints where, and
// its exit status. Nothing may be started.
void TestCommandLine::programOutputAndExitStatus_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Stashwell 2.3\n"
                               << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: stashwell"
                            << "";
    // Usage errors exit with 2 and write only to standard error. Commands sent when no instance is
    // running exit with 1.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                    << "Usage: stashwell";
    QTest::newRow("unknown command") << QStringList{"frob"} << 2 << ""
                                     << "Unknown command: frob";
    QTest::newRow("pause, none running") << QStringList{"pause"} << 1 << ""
                                         << "not running";
    QTest::newRow("paste-newest, none running") << QStringList{"paste-newest"} << 1 << ""
                                                << "not running";
}

void TestCommandLine::programOutputAndExitStatus() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The folder is new and owner-only, the mode the XDG base directory rules require of a runtime
    // folder, so no running instance can be found through it.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY, a pass shows that none of these arguments needs the window system.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(STASHWELL_BINARY), arguments);
    QVERIFY(program.waitForFinished(10000));
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    // A crash gives CrashExit and fails here, before the exit code is compared.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    // out must begin standard output and err must occur somewhere in standard error; an empty
    // expectation demands an empty stream.
    if (out.isEmpty())
        QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
    else
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    if (err.isEmpty())
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
    else
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    // The program must leave no entry of any kind in its runtime folder, hidden and system entries
    // included.
    QVERIFY(QDir(runtime.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
}

// The GUI-less main creates only a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
