// The autostart entry: its Exec quoting, writing it atomically and removing it, and the option
// "Start Stashwell when I log in" of the settings dialog with a writable and an unwritable
// autostart folder.
#include "FilePermissionsHonoured.h"
#include "MainWindowFixture.h"

#include "app/InstallPaths.h"
#include "store/IniFile.h"
#include "ui/Autostart.h"
#include "ui/uSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

// Every test builds its own fixture, whose constructor points XDG_CONFIG_HOME at a temporary
// folder, so the autostart entry and settings file never touch the real configuration.
class TestAutostart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void execArgument_data();
    void execArgument();
    void entryWrittenReplacedAndRemoved();
    void optionWritesAndRemovesTheEntry();
    void unwritableFolder_data();
    void unwritableFolder();
};

// Returns an empty string when the file cannot be opened, so a missing entry reads the same as an
// empty one.
static QString ReadFile(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns what follows "Exec=" on the first line that starts with it, or an empty string if no
// line does.
static QString ExecLine(const QString& AEntry) {
    for (const QString& line : AEntry.split(u'\n'))
        if (line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    return {};
}

// The written column is C++ source, so each backslash pair in it is one character: the dollar row
// expects two backslashes before $, the double-quote row two before the quote, and the backslash
// row four for one. A percent sign is doubled without quoting, while a space, single quote or
// ampersand only needs the path wrapped in double quotes.
void TestAutostart::execArgument_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain path") << "/usr/bin/stashwell"
                                << "/usr/bin/stashwell";
    QTest::newRow("name on PATH") << "stashwell"
                                  << "stashwell";
    QTest::newRow("space") << "/opt/My Apps/stashwell"
                           << "\"/opt/My Apps/stashwell\"";
    QTest::newRow("dollar") << "/opt/$HOME/sw"
                            << "\"/opt/\\\\$HOME/sw\"";
    QTest::newRow("percent, no quotes needed") << "/opt/100%/sw"
                                               << "/opt/100%%/sw";
    QTest::newRow("double quote") << "/opt/a\"b/sw"
                                  << "\"/opt/a\\\\\"b/sw\"";
    QTest::newRow("backslash") << "/opt/a\\b/sw"
                               << "\"/opt/a\\\\\\\\b/sw\"";
    QTest::newRow("single quote and ampersand") << "/opt/R&D's/sw"
                                                << "\"/opt/R&D's/sw\"";
}

void TestAutostart::execArgument() {
    QFETCH(QString, argument);
    QFETCH(QString, written);
    QCOMPARE(DesktopExecArgument(argument), written);
}

void TestAutostart::entryWrittenReplacedAndRemoved() {
    TMainWindowFixture f; // a private configuration folder
    // The fixture's XDG_CONFIG_HOME makes the path resolve under its config folder, which the next
    // comparison checks.
    const QString path = AutostartFilePath();
    QCOMPARE(path, f.ConfigFolder() + QStringLiteral("/autostart/") + ApplicationId() +
                       QStringLiteral(".desktop"));
    QString error;
    QVERIFY2(WriteAutostartEntry(QStringLiteral("/opt/My Apps/stashwell"), error),
             qPrintable(error));
    const QString entry = ReadFile(path);
    QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    QVERIFY(entry.contains(QStringLiteral("\nType=Application\n")));
    // The spaced path keeps its quotes, and the entry adds --minimized after it.
    QCOMPARE(ExecLine(entry), QStringLiteral("\"/opt/My Apps/stashwell\" --minimized"));
    // desktop-file-validate only runs when it is installed. It must exit with 0 within ten
    // seconds, and any output at all counts as a fault.
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {path});
        QVERIFY(validate.waitForFinished(10000));
        QVERIFY2(validate.exitCode() == 0 && validate.readAll().trimmed().isEmpty(),
                 "desktop-file-validate found faults");
    }

    // A second write replaces the file whole and leaves nothing else in the folder.
    QVERIFY(WriteAutostartEntry(QStringLiteral("/usr/bin/stashwell"), error));
    QCOMPARE(ExecLine(ReadFile(path)), QStringLiteral("/usr/bin/stashwell --minimized"));
    // Listing with QDir::Hidden means a temporary file left behind by the replacing write would
    // also break the comparison.
    QCOMPARE(QDir(QFileInfo(path).absolutePath())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});

    QVERIFY(RemoveAutostartEntry(error));
    QVERIFY(!QFile::exists(path));
    QVERIFY(RemoveAutostartEntry(error)); // nothing to remove is no fault
}

void TestAutostart::optionWritesAndRemovesTheEntry() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.show();
    TfrmSettings* d = w.SettingsForm();
    QVERIFY(!d->chStartWithSession->isChecked()); // off by default
    QCOMPARE(d->chStartWithSession->parentWidget(), d->grpActivity);
    QCOMPARE(d->chStartWithSession->text(), QStringLiteral("Start Stashwell when I log in"));

    // Loading before show makes the checkbox reflect the stored value rather than the form's
    // default.
    d->LoadSettings();
    d->show();
    d->chStartWithSession->setChecked(true);
    // Closing applies the option: it writes or removes the entry, saves the settings file and
    // updates the window's settings.
    d->btnClose->click();
    QVERIFY(!d->isVisible());
    QVERIFY(QFile::exists(AutostartFilePath()));
    QCOMPARE(ExecLine(ReadFile(AutostartFilePath())),
             DesktopExecArgument(AutostartProgram()) + QStringLiteral(" --minimized"));
    // The default of false means only a stored true passes; the later read uses true as the
    // default so that only a stored false passes.
    QVERIFY(TIniFile(SettingsFilePath())
                .ReadBool(QStringLiteral("settings"), QStringLiteral("StartWithSession"), false));
    QVERIFY(w.Settings().StartWithSession);

    d->LoadSettings();
    QVERIFY(d->chStartWithSession->isChecked()); // the saved value comes back
    d->show();
    d->chStartWithSession->setChecked(false);
    d->btnClose->click();
    QVERIFY(!QFile::exists(AutostartFilePath()));
    QVERIFY(!TIniFile(SettingsFilePath())
                 .ReadBool(QStringLiteral("settings"), QStringLiteral("StartWithSession"), true));
    QVERIFY(f.Messages.isEmpty());
}

// There are two ways to make the autostart folder unwritable: a plain file occupies its name, or
// the folder exists without write permission.
void TestAutostart::unwritableFolder_data() {
    QTest::addColumn<bool>("folderIsAFile");
    QTest::newRow("autostart is a file") << true;
    QTest::newRow("read-only autostart folder") << false;
}

void TestAutostart::unwritableFolder() {
    QFETCH(bool, folderIsAFile);
    TMainWindowFixture f;
    const QString folder = f.ConfigFolder() + QStringLiteral("/autostart");
    // The fixture only sets environment variables, so the config folder has to be created before
    // anything is placed in it.
    QDir().mkpath(f.ConfigFolder());
    if (folderIsAFile) {
        // The opened file is empty and is closed when it leaves scope, leaving a file where the
        // folder should be.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    TFilePermissionsHonoured honoured;
    TfrmMain& w = f.Open();
    w.show();
    TfrmSettings* d = w.SettingsForm();
    d->LoadSettings();
    d->show();
    d->chStartWithSession->setChecked(true);
    d->btnClose->click();

    // Exactly one error is shown, and it names the folder so the user can see where writing
    // failed.
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(f.Messages.first().Kind, TMessageKind::Error);
    QVERIFY2(f.Messages.first().Text.contains(QStringLiteral("could not be written")) &&
                 f.Messages.first().Text.contains(folder),
             qPrintable(f.Messages.first().Text));
    QVERIFY(!d->chStartWithSession->isChecked()); // the option shows what is in force
    QVERIFY(d->isVisible());                      // and the dialog stays open
    QVERIFY(!QFile::exists(AutostartFilePath()) || folderIsAFile);
    // In both cases no regular file may end up at the entry's path.
    QVERIFY(!QFileInfo(AutostartFilePath()).isFile());
    QVERIFY(!w.Settings().StartWithSession);

    // Close again: the other options are saved with the option off.
    d->btnClose->click();
    QVERIFY(!d->isVisible());
    QCOMPARE(f.Messages.size(), 1);
    QVERIFY(!TIniFile(SettingsFilePath())
                 .ReadBool(QStringLiteral("settings"), QStringLiteral("StartWithSession"), true));
    // Restoring write permission lets the temporary directory remove this folder's contents when
    // the fixture is destroyed.
    if (!folderIsAFile)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
}

QTEST_MAIN(TestAutostart)
#include "test_autostart.moc"
