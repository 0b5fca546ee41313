// The real program on an X server with a window manager, driven with xclip and xdotool.
#include "ProgramDriver.h"

#include "store/IniFile.h"

#include <QBuffer>
#include <QImage>

// Each slot builds its own TProgramDriver and starts the real program through it, so no process or
// data folder is shared between the three cases.
class TestProgramE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsEveryKindCopiedByAnotherProgram();
    void keyboardSelectionCopiesAndLayoutSurvivesRestart();
    void secondStartLeavesOneProcess();
};

// Shorthand for RunTool with xdotool. Callers parse its text output: search prints one window id
// per line, and getwindowgeometry prints a heading line followed by position and size lines.
static QString Xdotool(const QStringList& AArguments) {
    return RunTool(QStringLiteral("xdotool"), AArguments);
}

// Position and size; the first line, which names the window by its id, is left out, since a
// restarted program's window may get another id.
static QString Geometry(const QString& AWindow) {
    // section(u'\n', 1) keeps everything from the second line to the end, so two windows at the
    // same place and size compare equal even when their ids differ.
    return Xdotool({QStringLiteral("getwindowgeometry"), AWindow}).section(u'\n', 1);
}

// The four targets are copied one after another. After each copy the stored count must reach
// exactly one more, and the newest clip must have the expected kind. On failure, QVERIFY2 names
// the target that did not arrive.
void TestProgramE2E::recordsEveryKindCopiedByAnotherProgram() {
    TProgramDriver driver;
    driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());

    // The picture is encoded to PNG in memory, so the image/png copy carries real PNG bytes of a
    // solid 64x48 picture.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    const struct {
        QString Target;
        QByteArray Data;
        int Kind;
    } copies[] = {
        {QStringLiteral("UTF8_STRING"), QStringLiteral("Grüße aus Köln").toUtf8(), 1},
        {QStringLiteral("text/html"), QByteArray("<p>some <b>bold</b> words</p>"), 2},
        {QStringLiteral("image/png"), png, 3},
        {QStringLiteral("text/uri-list"), QByteArray("file:///tmp/a%20report.txt\r\n"), 5},
    };
    // expected rises by one per copy. A copy that stored two clips, or none, never matches the
    // size and makes WaitUntil fail.
    int expected = 0;
    for (const auto& copy : copies) {
        driver.CopyWithXclip(copy.Target, copy.Data);
        ++expected;
        QVERIFY2(WaitUntil([&] { return driver.StoredClips().size() == expected; }),
                 qPrintable(copy.Target));
        // last() is the clip that was just recorded; its first member is compared with the kind
        // listed for the target.
        QCOMPARE(driver.StoredClips().last().first, copy.Kind);
    }
    // The first stored clip is the UTF8_STRING copy. Comparing its text checks that the non-ASCII
    // characters survived the round trip.
    QCOMPARE(driver.StoredClips().first().second, QStringLiteral("Grüße aus Köln"));
}

void TestProgramE2E::keyboardSelectionCopiesAndLayoutSurvivesRestart() {
    TProgramDriver driver;
    {
        // The seeding store is scoped so that its lifetime ends before the program is started on
        // the same database path.
        TdmData seed;
        QDir().mkpath(driver.DataFolder());
        seed.OpenDatabase(driver.DatabasePath());
        seed.AddText(QStringLiteral("first clip"), {}, false);
        seed.AddText(QStringLiteral("second clip"), {}, false);
    }
    QProcess* program = driver.Start();
    QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());

    // The search box has the focus: Down moves it to the list, the next Down selects "first".
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    // The 150 ms delay between the two Down keys lets the focus move to the list before the second
    // key selects a row.
    Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
             QStringLiteral("Down"), QStringLiteral("Down")});
    QVERIFY(
        WaitUntil([] { return TProgramDriver::ReadClipboard() == QStringLiteral("first clip"); }));
    // the one-time tip appears; it is closed like a user does
    QString tip;
    // The search is polled because the tip appears some time after the clipboard write. The
    // anchored name matches only a window titled exactly Stashwell, and several ids may come back,
    // so only the first line is used.
    QVERIFY(WaitUntil([&] {
        tip = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--name"), QStringLiteral("^Stashwell$")});
        return !tip.isEmpty();
    }));
    // xdotool chains windowactivate and key in one call, so Return reaches the tip and not the
    // main window.
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), tip.section(u'\n', 0, 0),
             QStringLiteral("key"), QStringLiteral("Return")});
    QTest::qWait(500);
    QCOMPARE(driver.StoredClips().size(), 2); // writing the selection back adds no clip

    // With --sync each call waits until the window has really been resized or moved. The later
    // qWait gives the program time to see the new geometry before it is read.
    Xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("500"),
             QStringLiteral("640")});
    Xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("210"),
             QStringLiteral("130")});
    QTest::qWait(300);
    const QString before = Geometry(window);
    // Closing the main window must end the process by itself within 10 s, with exit code 0, which
    // is when settings.ini is checked.
    TProgramDriver::CloseWindow(window);
    QVERIFY(program->waitForFinished(10000));
    QCOMPARE(program->exitCode(), 0);

    TIniFile ini(driver.DataFolder() + QStringLiteral("/settings.ini"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), 0), 1);
    QCOMPARE(ini.ReadInteger(QStringLiteral("form"), QStringLiteral("width"), 0), 500);

    driver.Start();
    window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());
    QTest::qWait(300);
    // Only position and size are compared, because the restarted window may get another id.
    QCOMPARE(Geometry(window), before);

    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
             QStringLiteral("Down"), QStringLiteral("Down")});
    QVERIFY(
        WaitUntil([] { return TProgramDriver::ReadClipboard() == QStringLiteral("first clip"); }));
    // The program gets a full second in which a tip could appear. An empty search proves the
    // SelectionCopyHintShown flag was honoured.
    QTest::qWait(1000);
    QVERIFY(Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^Stashwell$")})
                .isEmpty()); // no tip in the second run
}

// A second Start while the first program runs must exit with code 0 within 10 s, and the first
// process must still be running afterwards.
void TestProgramE2E::secondStartLeavesOneProcess() {
    TProgramDriver driver;
    QProcess* first = driver.Start();
    QVERIFY(!driver.WaitForMainWindow().isEmpty());
    QProcess* second = driver.Start();
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitCode(), 0);
    QTest::qWait(300);
    QCOMPARE(first->state(), QProcess::Running);

    // the second start's request did not record anything or disturb the first one
    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), QByteArray("only once"));
    QVERIFY(WaitUntil([&] { return driver.StoredClips().size() == 1; }));
    // The extra wait catches a late duplicate. The count must still be 1 after it, not merely have
    // reached 1 once.
    QTest::qWait(500);
    QCOMPARE(driver.StoredClips().size(), 1);
}

// QTEST_GUILESS_MAIN creates no widgets in the test process itself; every window belongs to the
// started program.
QTEST_GUILESS_MAIN(TestProgramE2E)
#include "test_program_e2e.moc"
