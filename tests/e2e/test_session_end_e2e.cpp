// A desktop session ends its programs with signals: each of them must end the real program the
// way closing its window does, with the window's layout written to settings.ini.
#include "ProgramDriver.h"

#include "store/IniFile.h"

#include <csignal>

class TestSessionEndE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalSavesTheLayout_data();
    void signalSavesTheLayout();
};

void TestSessionEndE2E::signalSavesTheLayout_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestSessionEndE2E::signalSavesTheLayout() {
    QFETCH(int, signal);
    TProgramDriver driver;
    {
        TdmData seed;
        QDir().mkpath(driver.DataFolder());
        seed.OpenDatabase(driver.DatabasePath());
        seed.AddText(QStringLiteral("a clip"), {}, false);
    }
    QProcess* program = driver.Start();
    const QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());
    const QString ini = driver.DataFolder() + QStringLiteral("/settings.ini");
    QVERIFY(!QFile::exists(ini)); // nothing written before the end

    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"),
                                        window, QStringLiteral("530"), QStringLiteral("615")});
    QTest::qWait(500);
    QCOMPARE(::kill(pid_t(program->processId()), signal), 0);
    QVERIFY(program->waitForFinished(15000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);

    TIniFile settings(ini);
    QVERIFY(settings.Exists());
    const QString form = QStringLiteral("form");
    QCOMPARE(settings.ReadInteger(form, QStringLiteral("width"), 0), 530);
    QCOMPARE(settings.ReadInteger(form, QStringLiteral("height"), 0), 615);
    QVERIFY(settings.ReadInteger(form, QStringLiteral("lvItemsheight"), 0) > 0);
    QVERIFY(settings.ReadInteger(form, QStringLiteral("left"), -1) >= 0);
    // The store was closed: no journal of an unfinished transaction is left beside it.
    QVERIFY(!QFile::exists(driver.DatabasePath() + QStringLiteral("-journal")));
}

QTEST_GUILESS_MAIN(TestSessionEndE2E)
#include "test_session_end_e2e.moc"
