// The real program pasting into other programs' windows on an X server with a window manager:
// its global hotkeys, the Set Clip Hotkey dialog, Enter on the list, the minimise/restore
// hotkey, a file list into a PCManFM folder window, and the recording option.
#include "PasteTargets.h"

#include "store/IniFile.h"

#include <QDir>
#include <QFile>

#include <cstring>

class TestPasteE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void holdsItsHotkeys();
    void pasteNewestIntoTk();
    void clipHotkeySetThroughTheDialog();
    void enterPastesIntoThePreviousWindow();
    void minimizeRestoreHotkey();
    void fileListIntoPcmanfmFolder();
    void recordingOffAtOnceAndAfterRestart();
};

// Clips stored before the program starts (the last one newest), and the one-time tip already
// seen, so no message box comes between the test and the window.
static void Prepare(TProgramDriver& ADriver, const QStringList& ATexts,
                    const QString& AFiles = {}) {
    QDir().mkpath(ADriver.DataFolder());
    TdmData data;
    data.OpenDatabase(ADriver.DatabasePath());
    for (const QString& text : ATexts)
        data.AddText(text, {}, false);
    if (!AFiles.isEmpty())
        data.AddFiles(AFiles, false);
    TIniFile(ADriver.DataFolder() + QStringLiteral("/settings.ini"))
        .WriteBool(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), true);
}

// Clicks a point of a window, in the window's own coordinates.
static void ClickAt(const QString& AWindow, int AX, int AY) {
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
             QString::number(AY), QStringLiteral("click"), QStringLiteral("1")});
}

static QSize WindowSize(const QString& AWindow) {
    const QString geometry = Xdotool({QStringLiteral("getwindowgeometry"), AWindow});
    const QString size = geometry.section(QStringLiteral("Geometry: "), 1).trimmed();
    return QSize(size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt());
}

// The button bar's buttons are 30 wide with 2 between them, from 8 on; the eighth sets a hotkey.
static void ClickSetHotkeyButton(const QString& AMain) {
    ClickAt(AMain, 8 + 7 * 32 + 15, 80);
}

// The gear button is the second from the right in the bottom bar.
static void ClickSettingsButton(const QString& AMain) {
    const QSize size = WindowSize(AMain);
    ClickAt(AMain, size.width() - 59, size.height() - 24);
}

static bool IsShown(const QString& AWindow) {
    return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QStringLiteral("^Stashwell 2\\.3$")})
        .split(u'\n')
        .contains(AWindow);
}

void TestPasteE2E::holdsItsHotkeys() {
    TProgramDriver driver;
    driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());
    // ControlMask is 4, ShiftMask 1: another client's grab of either combination is refused.
    auto refused = [](const char* AKeysym, int AMask) {
        QProcess grabber;
        grabber.start(QStringLiteral(KEY_GRABBER_PATH),
                      {QString::fromLatin1(AKeysym), QString::number(AMask)});
        grabber.waitForReadyRead(10000);
        const QString result = QString::fromUtf8(grabber.readLine()).trimmed();
        grabber.closeWriteChannel();
        grabber.waitForFinished(5000);
        return result == QStringLiteral("refused");
    };
    QVERIFY(WaitUntil([&] { return refused("grave", 4); }));
    QVERIFY(refused("z", 5));
    QVERIFY(!refused("F9", 4)); // a combination the program does not hold
}

void TestPasteE2E::pasteNewestIntoTk() {
    TProgramDriver driver;
    Prepare(driver, {QStringLiteral("older clip"), QStringLiteral("newest clip")});
    driver.Start();
    const QString main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());
    TTkTextWindow tk(QStringLiteral("tk newest"));
    QVERIFY(!tk.Window().isEmpty());
    QVERIFY(tk.Activate());
    PressKeys(QStringLiteral("ctrl+grave"));
    QVERIFY2(tk.WaitForText(QStringLiteral("newest clip")), qPrintable(tk.Text()));
}

void TestPasteE2E::clipHotkeySetThroughTheDialog() {
    TProgramDriver driver;
    Prepare(driver, {QStringLiteral("clip with a hotkey"), QStringLiteral("another clip")});
    driver.Start();
    const QString main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());
    QVERIFY(ActivateWindow(main));
    // Down from the search box enters the list, the next Down selects the older clip.
    PressKeys(QStringLiteral("Down Down"));
    QVERIFY(WaitUntil(
        [] { return TProgramDriver::ReadClipboard() == QStringLiteral("clip with a hotkey"); }));
    ClickSetHotkeyButton(main);
    const QString dialog = FindWindowByTitle(QStringLiteral("Set Clip Hotkey"));
    QVERIFY(!dialog.isEmpty());
    PressKeys(QStringLiteral("ctrl+alt+k Return"));
    QVERIFY(WaitUntil(
        [&] { return FindWindowByTitle(QStringLiteral("Set Clip Hotkey"), 100).isEmpty(); }));

    TTkTextWindow tk(QStringLiteral("tk clip hotkey"));
    QVERIFY(tk.Activate());
    PressKeys(QStringLiteral("ctrl+alt+k"));
    QVERIFY2(tk.WaitForText(QStringLiteral("clip with a hotkey")), qPrintable(tk.Text()));
}

void TestPasteE2E::enterPastesIntoThePreviousWindow() {
    TProgramDriver driver;
    Prepare(driver, {QStringLiteral("first clip"), QStringLiteral("second clip")});
    driver.Start();
    const QString main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());
    TTkTextWindow tk(QStringLiteral("tk enter"));
    QVERIFY(tk.Activate());
    QVERIFY(ActivateWindow(main)); // the user comes to Stashwell from the Tk window
    PressKeys(QStringLiteral("Down Down"));
    QVERIFY(
        WaitUntil([] { return TProgramDriver::ReadClipboard() == QStringLiteral("first clip"); }));
    PressKeys(QStringLiteral("Return"));
    QVERIFY2(tk.WaitForText(QStringLiteral("first clip")), qPrintable(tk.Text()));
    QVERIFY(!IsShown(main)); // the main window got out of the way
}

void TestPasteE2E::minimizeRestoreHotkey() {
    TProgramDriver driver;
    Prepare(driver, {QStringLiteral("alpha one"), QStringLiteral("beta two")});
    driver.Start();
    const QString main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());
    TTkTextWindow tk(QStringLiteral("tk restore"));
    QVERIFY(tk.Activate());
    QVERIFY(ActivateWindow(main));
    PressKeys(QStringLiteral("ctrl+shift+z"));
    QVERIFY(WaitUntil([&] { return !IsShown(main); }));
    QVERIFY(tk.Activate());
    PressKeys(QStringLiteral("ctrl+shift+z"));
    QVERIFY(WaitUntil([&] { return IsShown(main); }));
    QVERIFY(WaitUntil([&] { return Xdotool({QStringLiteral("getactivewindow")}) == main; }));
    // The search box has the focus: typing filters (a list would only jump to a caption that
    // starts with what is typed), and Enter there pastes the one clip left into the Tk window.
    PressKeys(QStringLiteral("t w o Return"));
    QVERIFY2(tk.WaitForText(QStringLiteral("beta two")), qPrintable(tk.Text()));
}

void TestPasteE2E::fileListIntoPcmanfmFolder() {
    TProgramDriver driver;
    QTemporaryDir files;
    const QString source = files.path() + QStringLiteral("/source");
    const QString target = files.path() + QStringLiteral("/pasted here");
    QDir().mkpath(source);
    QDir().mkpath(target);
    for (const char* name : {"report one.txt", "notes.md"}) {
        QFile file(source + u'/' + QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("content of ") + name);
    }
    Prepare(driver, {QStringLiteral("a text")},
            source + QStringLiteral("/report one.txt\r\n") + source +
                QStringLiteral("/notes.md\r\n"));
    driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());

    QProcess pcmanfm;
    pcmanfm.setProcessEnvironment(driver.Environment());
    pcmanfm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pcmanfm.start(QStringLiteral("pcmanfm"), {target});
    const QString folder = FindWindowByTitle(QStringLiteral("pasted here"));
    QVERIFY(!folder.isEmpty());
    QVERIFY(ActivateWindow(folder));
    QTest::qWait(500); // the folder view takes the focus once it has listed the folder
    PressKeys(QStringLiteral("ctrl+grave")); // the newest clip is the file list
    QVERIFY(WaitUntil([&] {
        return QFile::exists(target + QStringLiteral("/report one.txt")) &&
               QFile::exists(target + QStringLiteral("/notes.md"));
    }));
    QFile copied(target + QStringLiteral("/notes.md"));
    QVERIFY(WaitUntil([&] { return copied.size() == qint64(strlen("content of notes.md")); }));
    QVERIFY(QFile::exists(source + QStringLiteral("/notes.md"))); // copied, not moved
    pcmanfm.kill();
    pcmanfm.waitForFinished(3000);
}

void TestPasteE2E::recordingOffAtOnceAndAfterRestart() {
    TProgramDriver driver;
    Prepare(driver, {});
    QProcess* program = driver.Start();
    QString main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), QByteArray("recorded"));
    QVERIFY(WaitUntil([&] { return driver.StoredClips().size() == 1; }));

    QVERIFY(ActivateWindow(main));
    ClickSettingsButton(main);
    QVERIFY(!FindWindowByTitle(QStringLiteral("Settings")).isEmpty());
    // "Clipboard Recording" has the focus; Enter presses Close.
    PressKeys(QStringLiteral("space Return"));
    QVERIFY(WaitUntil([] { return FindWindowByTitle(QStringLiteral("Settings"), 100).isEmpty(); }));
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), QByteArray("not recorded"));
    QTest::qWait(1500);
    QCOMPARE(driver.StoredClips().size(), 1);
    TIniFile ini(driver.DataFolder() + QStringLiteral("/settings.ini"));
    QCOMPARE(ini.ReadString(QStringLiteral("settings"), QStringLiteral("ClipboardMonitoring"), {}),
             QStringLiteral("0"));

    TProgramDriver::CloseWindow(main);
    QVERIFY(program->waitForFinished(10000));
    driver.Start();
    main = driver.WaitForMainWindow();
    QVERIFY(!main.isEmpty());
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), QByteArray("still not recorded"));
    QTest::qWait(1500);
    QCOMPARE(driver.StoredClips().size(), 1);
}

QTEST_GUILESS_MAIN(TestPasteE2E)
#include "test_paste_e2e.moc"
