// The program as a desktop lives with it, on Xvfb with openbox: commands handed from a later
// start to the running program, a minimised start, a start after the last one was killed, the
// autostart option of the settings dialog, and the tray icon with and without a tray on the
// display (x11_tray_host stands in for a desktop's notification area).
#include "PasteTargets.h"

#include "store/IniFile.h"

#include <QDir>
#include <QFile>

class TestDesktopE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toggleShowAndRecordingCommands();
    void pasteNewestCommandIntoTk();
    void minimizedStartRecords();
    void killedInstanceDoesNotBlockTheNextStart();
    void autostartOptionWritesAndRemovesTheEntry();
    void trayIconDocksAndClickToggles();
    void closeToTrayKeepsRecording();
    void withoutATrayTheProgramRunsAndCloseEnds();
    void trayAppearingLaterGetsTheIcon();
};

// Clips stored before the program starts (the last one newest), and the one-time tip already
// seen, so no message box comes between the test and the window.
static void Prepare(TProgramDriver& ADriver, const QStringList& ATexts = {},
                    const QString& ASettings = {}) {
    QDir().mkpath(ADriver.DataFolder());
    TdmData data;
    data.OpenDatabase(ADriver.DatabasePath());
    for (const QString& text : ATexts)
        data.AddText(text, {}, false);
    TIniFile ini(ADriver.DataFolder() + QStringLiteral("/settings.ini"));
    ini.WriteBool(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), true);
    if (!ASettings.isEmpty())
        ini.WriteBool(QStringLiteral("settings"), ASettings, true);
}

static bool IsMainWindowShown() {
    return !Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^Stashwell 2\\.3$")})
                .isEmpty();
}

static bool IsStored(const TProgramDriver& ADriver, const QString& AText) {
    for (const auto& clip : ADriver.StoredClips())
        if (clip.second == AText)
            return true;
    return false;
}

// The stand-in tray: started, it owns the tray selection; Docked() is the icon's window.
class TTrayHost {
public:
    TTrayHost() {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(TRAY_HOST_PATH), {});
        WaitUntil([&] { return Read(), FReady; });
    }
    ~TTrayHost() {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
    bool IsReady() { return Read(), FReady; }
    QString Docked() { return Read(), FDocked; }

private:
    void Read() {
        FProcess.waitForReadyRead(10);
        while (FProcess.canReadLine()) {
            const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
            if (line == QStringLiteral("ready"))
                FReady = true;
            else if (line.startsWith(QStringLiteral("docked ")))
                FDocked = line.mid(7);
        }
    }

    QProcess FProcess;
    bool FReady = false;
    QString FDocked;
};

void TestDesktopE2E::toggleShowAndRecordingCommands() {
    TProgramDriver driver;
    Prepare(driver);
    driver.Start();
    const QString main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());

    QCOMPARE(driver.Run({QStringLiteral("toggle")}), 0);
    QVERIFY(WaitUntil([] { return !IsMainWindowShown(); }));
    QCOMPARE(driver.Run({QStringLiteral("toggle")}), 0);
    QVERIFY(WaitUntil([] { return IsMainWindowShown(); }));
    QCOMPARE(driver.Run({QStringLiteral("toggle")}), 0);
    QVERIFY(WaitUntil([] { return !IsMainWindowShown(); }));
    QCOMPARE(driver.Run({QStringLiteral("show")}), 0);
    QVERIFY(WaitUntil([] { return IsMainWindowShown(); }));

    QCOMPARE(driver.Run({QStringLiteral("pause")}), 0);
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "copied while paused");
    QTest::qWait(1500);
    QVERIFY(!IsStored(driver, QStringLiteral("copied while paused")));
    QCOMPARE(driver.Run({QStringLiteral("resume")}), 0);
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "copied after resume");
    QVERIFY(WaitUntil([&] { return IsStored(driver, QStringLiteral("copied after resume")); }));
    QVERIFY(!IsStored(driver, QStringLiteral("copied while paused")));

    // The same display named with its screen number reaches the same program.
    driver.SetEnvironment(QStringLiteral("DISPLAY"),
                          qEnvironmentVariable("DISPLAY") + QStringLiteral(".0"));
    QCOMPARE(driver.Run({QStringLiteral("pause")}), 0);
    QCOMPARE(driver.Run({}), 0); // a plain start shows the running window and ends
    QCOMPARE(driver.Run({QStringLiteral("resume")}), 0);

    // A faulty command line changes nothing in the running program.
    QString error;
    QCOMPARE(driver.Run({QStringLiteral("hide")}, &error), 2);
    QVERIFY(error.contains(QStringLiteral("Usage:")));
    QVERIFY(IsMainWindowShown());
}

void TestDesktopE2E::pasteNewestCommandIntoTk() {
    TProgramDriver driver;
    Prepare(driver, {QStringLiteral("older clip"), QStringLiteral("newest clip")});
    driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());
    TTkTextWindow tk(QStringLiteral("tk command"));
    QVERIFY(tk.Activate());
    QCOMPARE(driver.Run({QStringLiteral("paste-newest")}), 0);
    QVERIFY2(tk.WaitForText(QStringLiteral("newest clip")), qPrintable(tk.Text()));
}

void TestDesktopE2E::minimizedStartRecords() {
    TProgramDriver driver;
    Prepare(driver);
    QProcess* program = driver.Start({QStringLiteral("--minimized")});
    // Running and answering, yet no window shown.
    QVERIFY(WaitUntil([&] { return driver.Run({QStringLiteral("resume")}) == 0; }, 20000));
    QTest::qWait(1000);
    QVERIFY(!IsMainWindowShown());
    QCOMPARE(program->state(), QProcess::Running);
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "recorded unseen");
    QVERIFY(WaitUntil([&] { return IsStored(driver, QStringLiteral("recorded unseen")); }));
    QVERIFY(!IsMainWindowShown());
    // A second start brings the window.
    QCOMPARE(driver.Run({}), 0);
    QVERIFY(!driver.WaitForMainWindow().isEmpty());
}

void TestDesktopE2E::killedInstanceDoesNotBlockTheNextStart() {
    TProgramDriver driver;
    Prepare(driver);
    QProcess* first = driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());
    first->kill(); // SIGKILL: nothing is cleaned up
    QVERIFY(first->waitForFinished(5000));
    QVERIFY(WaitUntil([] { return !IsMainWindowShown(); }));
    const QStringList leftBehind =
        QDir(driver.RuntimeFolder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QVERIFY2(leftBehind.size() >= 2, qPrintable(leftBehind.join(u' '))); // the socket and the lock

    QString error;
    QCOMPARE(driver.Run({QStringLiteral("pause")}, &error), 1);
    QVERIFY2(error.contains(QStringLiteral("not running")), qPrintable(error));
    driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());
    QCOMPARE(driver.Run({QStringLiteral("pause")}), 0);
    QCOMPARE(driver.Run({QStringLiteral("resume")}), 0);
}

void TestDesktopE2E::autostartOptionWritesAndRemovesTheEntry() {
    TProgramDriver driver;
    Prepare(driver);
    const QString entry = driver.ConfigFolder() + QStringLiteral("/autostart/") +
                          QStringLiteral(STASHWELL_APP_ID) + QStringLiteral(".desktop");
    const QString settings = driver.DataFolder() + QStringLiteral("/settings.ini");
    // Checked in one run of the program, unchecked in the next, which shows it checked.
    for (const bool on : {true, false}) {
        QProcess* program = driver.Start();
        const QString main = driver.WaitForMainWindow();
        QVERIFY(!main.isEmpty());
        QVERIFY(ActivateWindow(main));
        const QString geometry = Xdotool({QStringLiteral("getwindowgeometry"), main});
        const QString size = geometry.section(QStringLiteral("Geometry: "), 1).trimmed();
        // The gear button is the second from the right in the bottom bar.
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                 QString::number(size.section(u'x', 0, 0).toInt() - 59),
                 QString::number(size.section(u'x', 1, 1).toInt() - 24), QStringLiteral("click"),
                 QStringLiteral("1")});
        const QString dialog = FindWindowByTitle(QStringLiteral("Settings"));
        QVERIFY(!dialog.isEmpty());
        QVERIFY(ActivateWindow(dialog));
        // From "Clipboard Recording" past the trimming option (its count box is disabled) to
        // the autostart option; Enter presses Close.
        PressKeys(QStringLiteral("Tab Tab space Return"));
        QVERIFY(
            WaitUntil([] { return FindWindowByTitle(QStringLiteral("Settings"), 100).isEmpty(); }));
        QVERIFY2(WaitUntil([&] { return QFile::exists(entry) == on; }),
                 on ? "not written" : "not removed");
        QCOMPARE(TIniFile(settings).ReadBool(QStringLiteral("settings"),
                                             QStringLiteral("StartWithSession"), !on),
                 on);
        if (on) {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            QVERIFY2(text.contains(QStringLiteral(" --minimized\n")), qPrintable(text));
            QProcess validate;
            validate.start(QStringLiteral("desktop-file-validate"), {entry});
            QVERIFY(validate.waitForFinished(10000));
            QCOMPARE(validate.exitCode(), 0);
        }
        TProgramDriver::CloseWindow(main);
        QVERIFY(program->waitForFinished(15000));
    }
}

void TestDesktopE2E::trayIconDocksAndClickToggles() {
    TTrayHost tray;
    QVERIFY(tray.IsReady());
    TProgramDriver driver;
    Prepare(driver);
    driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());
    QVERIFY(WaitUntil([&] { return !tray.Docked().isEmpty(); }));
    const QString icon = tray.Docked();
    auto clickIcon = [&] {
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("5"),
                 QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("1")});
    };
    clickIcon();
    QVERIFY(WaitUntil([] { return !IsMainWindowShown(); }));
    QTest::qWait(800); // two clicks, not a double click
    clickIcon();
    QVERIFY(WaitUntil([] { return IsMainWindowShown(); }));
    // With the tray there, toggle hides rather than minimises; the icon stays.
    QCOMPARE(driver.Run({QStringLiteral("toggle")}), 0);
    QVERIFY(WaitUntil([] { return !IsMainWindowShown(); }));
    QCOMPARE(tray.Docked(), icon);
}

void TestDesktopE2E::closeToTrayKeepsRecording() {
    TTrayHost tray;
    TProgramDriver driver;
    Prepare(driver, {}, QStringLiteral("CloseToTray"));
    QProcess* program = driver.Start();
    const QString main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());
    QVERIFY(WaitUntil([&] { return !tray.Docked().isEmpty(); }));
    TProgramDriver::CloseWindow(main);
    QVERIFY(WaitUntil([] { return !IsMainWindowShown(); }));
    QTest::qWait(500);
    QCOMPARE(program->state(), QProcess::Running);
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "copied with the window closed");
    QVERIFY(WaitUntil(
        [&] { return IsStored(driver, QStringLiteral("copied with the window closed")); }));
    QCOMPARE(driver.Run({QStringLiteral("show")}), 0);
    QVERIFY(WaitUntil([] { return IsMainWindowShown(); }));
}

void TestDesktopE2E::withoutATrayTheProgramRunsAndCloseEnds() {
    TProgramDriver driver;
    Prepare(driver, {}, QStringLiteral("CloseToTray"));
    QProcess* program = driver.Start();
    const QString main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "recorded without a tray");
    QVERIFY(WaitUntil([&] { return IsStored(driver, QStringLiteral("recorded without a tray")); }));
    // Close to tray is on, but with no tray to come back from, closing ends the program.
    TProgramDriver::CloseWindow(main);
    QVERIFY(program->waitForFinished(15000));
    QCOMPARE(program->exitCode(), 0);
}

void TestDesktopE2E::trayAppearingLaterGetsTheIcon() {
    TProgramDriver driver;
    Prepare(driver);
    driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());
    QTest::qWait(500);
    TTrayHost tray; // as a panel that starts after the program at login
    QVERIFY(WaitUntil([&] { return !tray.Docked().isEmpty(); }));
}

QTEST_MAIN(TestDesktopE2E)
#include "test_desktop_e2e.moc"
