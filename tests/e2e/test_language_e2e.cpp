// The real program started with a German locale and no stored language: its controls announce
// German names to screen readers (read through AT-SPI on a D-Bus session of the test's own),
// and with a version server that never answers the window appears at once and the check gives
// up within its limit, silently.
#include "AccessibilityBus.h"
#include "ProgramDriver.h"

#include "update/UpdateServer.h"

class TestLanguageE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void germanLocaleAndSilentVersionServer();

private:
    TAccessibilityBus FBus;
};

void TestLanguageE2E::initTestCase() {
    QVERIFY2(FBus.Start(), "dbus-daemon did not start");
}

void TestLanguageE2E::germanLocaleAndSilentVersionServer() {
    QTemporaryDir dir;
    const QString serverLog = dir.filePath(QStringLiteral("server.log"));
    QProcess server;
    server.start(QStringLiteral("python3"), {QStringLiteral(SILENT_SERVER_SCRIPT), serverLog});
    QVERIFY(server.waitForReadyRead(10000));
    const int port = server.readLine().trimmed().toInt();
    auto serverLogText = [&] {
        QFile file(serverLog);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    FBus.Names(); // brings the accessibility bus up before the program looks for it
    TProgramDriver driver;
    driver.SetEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.Address());
    driver.SetEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    driver.SetEnvironment(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        driver.SetEnvironment(QString::fromLatin1(name), QString());
    driver.SetEnvironment(QStringLiteral("STASHWELL_UPDATE_SERVER"),
                          QStringLiteral("https://127.0.0.1:%1").arg(port));

    QElapsedTimer sinceStart;
    sinceStart.start();
    driver.Start();
    const QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());
    qInfo("main window after %lld ms", sinceStart.elapsed());
    // The window did not wait for the check: the server has not seen it give up yet.
    QVERIFY(!serverLogText().contains(QStringLiteral("closed")));

    // The check connects, gets no answer, and gives up within its limit.
    QVERIFY(WaitUntil([&] { return serverLogText().contains(QStringLiteral("accepted")); }));
    QElapsedTimer sinceConnect;
    sinceConnect.start();
    QVERIFY(WaitUntil([&] { return serverLogText().contains(QStringLiteral("closed")); },
                      CheckTimeLimitMs + 3000));
    qInfo("the check gave up %lld ms after connecting", sinceConnect.elapsed());
    QVERIFY(sinceConnect.elapsed() <= CheckTimeLimitMs + 1000);

    // German hints and headers, as a screen reader reads them.
    QStringList names;
    QVERIFY(WaitUntil(
        [&] {
            names = FBus.Names();
            return names.join(u'\n').contains(QStringLiteral("Kategorie hinzufügen"));
        },
        15000));
    for (const QString& expected :
         {QStringLiteral("Kategorie hinzufügen"), QStringLiteral("Leeren Clip hinzufügen"),
          QStringLiteral("Alle Clips löschen"), QStringLiteral("Einstellungen..."),
          QStringLiteral("Über..."), QStringLiteral("Suchleiste"),
          QStringLiteral("Einträge der Zwischenablage")})
        QVERIFY2(names.join(u'\n').contains(expected), qPrintable(expected));
    QVERIFY(!names.join(u'\n').contains(QStringLiteral("Add Category")));

    // A failed check shows nothing: the main window is the program's only window.
    QVERIFY(RunTool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^ Stashwell$")})
                .isEmpty());
    TProgramDriver::CloseWindow(window);
    server.kill();
    server.waitForFinished(5000);
}

QTEST_MAIN(TestLanguageE2E)
#include "test_language_e2e.moc"
