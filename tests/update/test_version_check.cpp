// The start-up version check, the new-version dialog and the package download against a local
// HTTPS server started by the test, with a certificate the test trusts.
#include "UpdateServerFixture.h"
#include "ui/MainWindowFixture.h"

#include "i18n/translation.h"
#include "store/IniFile.h"
#include "ui/Messages.h"
#include "update/NewVersionDialog.h"
#include "update/PageFetchProcess.h"
#include "update/StartupCheck.h"
#include "update/UpdateServer.h"
#include "update/uNewVersionCheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <memory>

// initTestCase makes the certificate and starts both servers once; init restores trust, the HTTPS
// base, the version state and the hooks before every test.
class TestVersionCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void check_data();
    void check();
    void silentServerGivesUpWithinTheLimit();
    void pagesThroughTheHelper_data();
    void pagesThroughTheHelper();
    void dialogButtons_data();
    void dialogButtons();
    void downloadCompletes();
    void abortDuringSlowDownload();
    void failedDownload_data();
    void failedDownload();
    void checkAtStartCanBeSwitchedOff_data();
    void checkAtStartCanBeSwitchedOff();
    void aboutBox();
    void dialogInTheChosenLanguage();

private:
    // qputenv also passes the address on to child processes such as the page-fetching helper.
    void UseServer(const QString& ABase) { qputenv("STASHWELL_UPDATE_SERVER", ABase.toUtf8()); }

    QTemporaryDir FDir;
    std::unique_ptr<TTestCertificate> FCertificate;
    std::unique_ptr<TUpdateServerProcess> FServer; // HTTPS
    std::unique_ptr<TUpdateServerProcess> FPlain;  // plain HTTP
    // URLs the code under test asked to open, and messages it would have shown, recorded by the
    // hooks set in init.
    QList<QUrl> FOpened;
    QList<TMessage> FMessages;
};

// %1 is the new version; each caller appends the change log.
static const QString OutOfDate = QStringLiteral(
    "This version of the software is out of date. You must download the current version %1 to "
    "continue using the software.\n\nWhat's new:\n");

void TestVersionCheck::initTestCase() {
    // Downloads, finished or not, land in the test's own temporary folder.
    QDir().mkpath(FDir.filePath(QStringLiteral("tmp")));
    // QDir::tempPath() follows TMPDIR, so downloaded packages land inside FDir, which
    // downloadCompletes checks.
    qputenv("TMPDIR", FDir.filePath(QStringLiteral("tmp")).toUtf8());
    FCertificate = std::make_unique<TTestCertificate>(FDir.path());
    QVERIFY2(FCertificate->Ok(), "openssl could not make a certificate");
    FServer = std::make_unique<TUpdateServerProcess>(FCertificate.get());
    FPlain = std::make_unique<TUpdateServerProcess>(nullptr);
    QVERIFY2(FServer->Ok() && FPlain->Ok(), "the test servers did not start");
    // The tests compare English texts; dialogInTheChosenLanguage switches to German and back to
    // this.
    LoadTranslationFrom(QStringLiteral("en"), QString());
}

void TestVersionCheck::init() {
    // Individual tests may turn trust off or point to the plain server, so both are restored here.
    FCertificate->Trust(true);
    UseServer(FServer->Base());
    NewVersionState() = TNewVersionState();
    FOpened.clear();
    FMessages.clear();
    // The hook records each URL instead of opening it and answers true.
    SetUrlOpener([this](const QUrl& AUrl) {
        FOpened.append(AUrl);
        return true;
    });
    SetMessagePresenter([this](QWidget*, const TMessage& AMessage) { FMessages.append(AMessage); });
}

void TestVersionCheck::cleanup() {
    // The hooks capture this object, so they are removed after each test.
    SetUrlOpener({});
    SetMessagePresenter({});
}

void TestVersionCheck::check_data() {
    // trusted: whether the test certificate is trusted; plainBase: aim the check at the plain HTTP
    // server; shown: CheckForNewVersion's result; message and force: the expected state
    // afterwards.
    QTest::addColumn<QJsonObject>("routes");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("plainBase");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("force");

    const QJsonObject changes{{ChangesPath, Page(QStringLiteral("Faster search\nDark theme\n"))}};
    const QString news = QStringLiteral("\n\nWhat's new:\nFaster search\nDark theme\n");
    // Later routes overwrite earlier ones with the same path, so ARoutes can replace the version
    // page or the change log.
    auto with = [&](const QString& AVersion, QJsonObject ARoutes = {}) {
        QJsonObject routes = changes;
        routes.insert(VersionPath, Page(AVersion));
        for (auto it = ARoutes.begin(); it != ARoutes.end(); ++it)
            routes.insert(it.key(), it.value());
        return routes;
    };

    // The version page holds two whole numbers; with our version 2.3, "23/20" is not newer, so
    // nothing is shown.
    QTest::newRow("23/20: up to date") << with("23/20") << true << false << false << "" << false;
    QTest::newRow("24/20: newer") << with("24/20\n") << true << false << true
                                  << "The new version 2.4 is available" + news << false;
    // The second number, 24, is above our 23, so the update is forced and the out-of-date text is
    // used.
    QTest::newRow("24/24: out of date") << with("24/24") << true << false << true
                                        << OutOfDate.arg("2.4") + "Faster search\nDark theme\n"
                                        << true;
    // Empty lines, leading and trailing ones included, are dropped and CRLF becomes LF, while the
    // whitespace-only line "  " is kept.
    QTest::newRow("30/25, blank change-log lines")
        << with("30/25\r\n", {{ChangesPath, Page("\r\nFirst\r\n\r\n  \r\nSecond\r\n\r\n")}}) << true
        << false << true << OutOfDate.arg("3.0") + "First\n  \nSecond\n"
        << true;
    QTest::newRow("5/0: older") << with("5/0") << true << false << false << "" << false;
    // The first number is shown divided by ten: 240 gives "24.0", as 24 gave "2.4".
    QTest::newRow("240/0") << with("240/0") << true << false << true
                           << "The new version 24.0 is available" + news << false;
    // The whole page must be the two numbers; leading text, a decimal point, a missing slash or
    // HTML make the check show nothing.
    QTest::newRow("text before the numbers")
        << with("Version 24/20") << true << false << false << "" << false;
    QTest::newRow("not whole numbers") << with("24/2.0") << true << false << false << "" << false;
    QTest::newRow("no slash") << with("24") << true << false << false << "" << false;
    QTest::newRow("HTML page") << with("<!DOCTYPE html>\n<html><body>24/20</body></html>") << true
                               << false << false << "" << false;
    QTest::newRow("version page 404") << with("24/20", {{VersionPath, Page("24/20", 404)}}) << true
                                      << false << false << "" << false;
    // Without its change log a newer version is not reported either.
    QTest::newRow("change log 404")
        << with("24/20", {{ChangesPath, Page("", 404)}}) << true << false << false << "" << false;
    // The version route's empty body is replaced by a redirect to /moved on the same HTTPS server.
    QTest::newRow("redirect to HTTPS is followed")
        << with("", {{VersionPath, QJsonObject{{"status", 302}, {"location", "/moved"}}},
                     {"/moved", Page("24/20")}})
        << true << false << true << "The new version 2.4 is available" + news << false;
    // The target is the plain server, whose empty request log is checked in check().
    QTest::newRow("redirect to plain HTTP is refused")
        << with("", {{VersionPath,
                      QJsonObject{{"status", 302}, {"location", FPlain->Base() + VersionPath}}}})
        << true << false << false << "" << false;
    QTest::newRow("plain HTTP address is refused")
        << with("24/20") << true << true << false << "" << false;
    QTest::newRow("certificate not trusted")
        << with("24/20") << false << false << false << "" << false;
}

void TestVersionCheck::check() {
    QFETCH(QJsonObject, routes);
    QFETCH(bool, trusted);
    QFETCH(bool, plainBase);
    QFETCH(bool, shown);
    QFETCH(QString, message);
    QFETCH(bool, force);
    // Both servers get the same routes, so a request that wrongly reaches the plain server would
    // still be answered and logged.
    FServer->SetRoutes(routes);
    FPlain->SetRoutes(routes);
    FCertificate->Trust(trusted);
    if (plainBase)
        UseServer(FPlain->Base());

    QCOMPARE(CheckForNewVersion(), shown);
    QCOMPARE(NewVersionState().NewVersionMessage, message);
    QCOMPARE(NewVersionState().ForceUpdate, force);
    QVERIFY2(FPlain->Requests().isEmpty(), "nothing goes over plain HTTP");
    // Without trust the TLS handshake fails before any request is sent, so the HTTPS log stays
    // empty.
    if (!trusted) // the connection was made and refused for its certificate
        QVERIFY(FServer->Requests().isEmpty());
}

void TestVersionCheck::silentServerGivesUpWithinTheLimit() {
    // A "silent" route makes the server give no answer to the version page.
    FServer->SetRoutes({{VersionPath, QJsonObject{{"silent", true}}}});
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!CheckForNewVersion());
    // One second of slack over CheckTimeLimitMs; the elapsed milliseconds are the failure message.
    QVERIFY2(timer.elapsed() < CheckTimeLimitMs + 1000,
             qPrintable(QString::number(timer.elapsed())));
    // The logged request shows the connection was made and the time went into waiting for an
    // answer.
    QVERIFY(FServer->Requests().contains(VersionPath));
}

// The helper hands the pages over byte for byte, whatever they hold, or fails as a whole.
void TestVersionCheck::pagesThroughTheHelper_data() {
    QTest::addColumn<QList<QByteArray>>("bodies"); // one page each; empty: the path is missing
    QTest::addColumn<bool>("fetched");
    // The length is given explicitly so the NUL byte stays inside the array.
    const QByteArray binary("12\n\0\xff\r\n7\n", 11);
    QTest::newRow("lines that look like sizes, NUL and stray bytes")
        << QList<QByteArray>{binary, "24/20\n", "\n\n"} << true;
    // An empty but non-null page is served; only a null QByteArray, as in the last row, leaves its
    // path without a route.
    QTest::newRow("an empty page between two") << QList<QByteArray>{"a", "", "b"} << true;
    QTest::newRow("one page of 3 MB") << QList<QByteArray>{QByteArray(3 << 20, 'x')} << true;
    QTest::newRow("the second page missing") << QList<QByteArray>{"a", QByteArray(), "c"} << false;
}

void TestVersionCheck::pagesThroughTheHelper() {
    QFETCH(QList<QByteArray>, bodies);
    QFETCH(bool, fetched);
    QJsonObject routes;
    QList<QUrl> urls;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        const QString path = QStringLiteral("/page%1").arg(i);
        urls.append(QUrl(FServer->Base() + path));
        if (bodies[i].isNull())
            continue; // answered with 404
        // Serving from a file sends the bytes as written, so NUL and stray bytes survive.
        const QString file = FServer->Path(QStringLiteral("body%1").arg(i));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bodies[i]) == bodies[i].size());
        out.close();
        routes.insert(path, QJsonObject{{QStringLiteral("body_file"), file}});
    }
    FServer->SetRoutes(routes);
    // Prefilled so the checks below show that success replaces the list and failure leaves it
    // untouched.
    QList<QByteArray> pages{"left from before"};
    QCOMPARE(FetchPagesOutOfProcess(urls, QDeadlineTimer(10000), pages), fetched);
    if (fetched)
        QCOMPARE(pages, bodies);
    else
        QCOMPARE(pages, QList<QByteArray>{"left from before"});
}

// A dialog for a check that found a newer version (AForce: one below our minimum).
static void PrepareDialogState(bool AForce) {
    // The pages are evaluated directly, without the network: "24/20" is newer than 2.3, while
    // "30/25" also sets a minimum of 25 above our 23.
    NewVersionState() = TNewVersionState();
    QVERIFY(EvaluateVersionPages(AForce ? "30/25" : "24/20", "Faster search", NewVersionState()));
}

void TestVersionCheck::dialogButtons_data() {
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("action"); // "cancel" (Skip or Exit) or "close" (title bar)
    QTest::addColumn<QString>("cancelCaption");
    // Dialog's Tag after closing: 1 for a skipped newer version, 0 when a forced update is
    // refused.
    QTest::addColumn<int>("tag");
    QTest::newRow("newer, Skip") << false << "cancel"
                                 << "Skip" << 1;
    QTest::newRow("newer, closed") << false << "close"
                                   << "Skip" << 1;
    QTest::newRow("out of date, Exit") << true << "cancel"
                                       << "Exit" << 0;
    QTest::newRow("out of date, closed") << true << "close"
                                         << "Exit" << 0;
}

void TestVersionCheck::dialogButtons() {
    QFETCH(bool, force);
    QFETCH(QString, action);
    QFETCH(QString, cancelCaption);
    QFETCH(int, tag);
    PrepareDialogState(force);
    TfrmNewVersion dialog;
    dialog.show();
    // The title is a single space followed by the application name.
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" ") + QApplication::applicationName());
    QCOMPARE(dialog.btUpdateNow->text(), QStringLiteral("Update Now"));
    QVERIFY(dialog.btUpdateNow->isEnabled());
    QCOMPARE(dialog.btCancel->text(), cancelCaption);
    QCOMPARE(dialog.Label1->text(), NewVersionState().NewVersionMessage);
    QVERIFY(dialog.ProgressBar1->isHidden());
    if (action == QStringLiteral("cancel"))
        dialog.btCancel->click();
    else
        dialog.close();
    // Both ways of closing hide the dialog and give the same Tag, and neither opens a URL.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Tag, tag);
    QVERIFY(FOpened.isEmpty());
}

void TestVersionCheck::downloadCompletes() {
    QByteArray package;
    // 300000 bytes whose values vary along the array, so a dropped or reordered chunk changes the
    // comparison below.
    for (int i = 0; i < 300000; ++i)
        package += char((quint32(i) * 7919u) >> 3);
    QFile file(FServer->Path(QStringLiteral("package.deb")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(package);
    file.close();
    // 65536-byte chunks give five chunks for 300000 bytes, so the progress bar gets several
    // updates.
    FServer->SetRoutes(
        {{PackagePath,
          QJsonObject{{"body_file", file.fileName()}, {"chunk", 65536}, {"delay", 0.02}}}});
    PrepareDialogState(false);
    TfrmNewVersion dialog;
    dialog.show();
    QList<int> progress;
    connect(dialog.ProgressBar1, &QProgressBar::valueChanged, this,
            [&](int AValue) { progress.append(AValue); });
    dialog.btUpdateNow->click();

    // The checks below run right after click() returns, so the download has finished by then.
    QVERIFY2(FMessages.isEmpty(), FMessages.isEmpty() ? "" : qPrintable(FMessages.first().Text));
    QCOMPARE(FOpened.size(), 1);
    const QString saved = FOpened.first().toLocalFile();
    QCOMPARE(QFileInfo(saved).fileName(), QStringLiteral("stashwell.deb"));
    QVERIFY(saved.startsWith(QDir::tempPath() + u'/'));
    // The download folder must have no group or other permission bits set.
    QCOMPARE(QFileInfo(QFileInfo(saved).path()).permissions() & 0x0077, QFileDevice::Permissions());
    QFile result(saved);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QVERIFY(result.readAll() == package);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), 100);
    QVERIFY(NewVersionState().ForceUpdate);
    QCOMPARE(dialog.Tag, 0); // the program ends for the package's installer
    QVERIFY(!dialog.isVisible());
    // Removes the download folder so later tests start with an empty temporary folder.
    QDir(QFileInfo(saved).path()).removeRecursively();
}

void TestVersionCheck::abortDuringSlowDownload() {
    // 200000 bytes in 1000-byte chunks, 0.05 seconds apart, give 200 chunks and about ten seconds.
    FServer->SetRoutes(
        {{PackagePath,
          QJsonObject{{"body", QString(200000, u'x')}, {"chunk", 1000}, {"delay", 0.05}}}});
    PrepareDialogState(false);
    TfrmNewVersion dialog;
    dialog.show();
    QString captionDuringDownload;
    bool updateNowEnabled = true;
    bool barShown = false;
    // The timer fires while click() below is still downloading; it records the dialog's state,
    // checks that closing is refused, then presses Abort.
    QTimer::singleShot(600, &dialog, [&] {
        captionDuringDownload = dialog.btCancel->text();
        updateNowEnabled = dialog.btUpdateNow->isEnabled();
        barShown = dialog.ProgressBar1->isVisible();
        dialog.close(); // closing waits for the download
        QVERIFY(dialog.isVisible());
        dialog.btCancel->click();
    });
    QElapsedTimer timer;
    timer.start();
    dialog.btUpdateNow->click();
    QVERIFY(timer.elapsed() < 5000); // the whole transfer would take ten seconds
    QCOMPARE(captionDuringDownload, QStringLiteral("Abort"));
    QVERIFY(!updateNowEnabled);
    QVERIFY(barShown);
    QVERIFY(NewVersionState().DownloadCancelled);
    QCOMPARE(FMessages.size(), 1);
    QCOMPARE(FMessages.first().Kind, TMessageKind::Error);
    QCOMPARE(FMessages.first().Text,
             QStringLiteral("Failed to download update. Please download manually on website.\n\n"
                            "Download is cancelled. Please download manually."));
    // After the abort the web site is opened instead of the package.
    QCOMPARE(FOpened, QList<QUrl>{QUrl(FServer->Base() + QStringLiteral("/"))});
    QCOMPARE(dialog.Tag, 0);
    QVERIFY(!dialog.isVisible());
}

void TestVersionCheck::failedDownload_data() {
    QTest::addColumn<QJsonObject>("route");
    QTest::addColumn<bool>("plainBase");
    QTest::addColumn<QString>("error");
    QTest::newRow("404") << Page("gone", 404) << false << "The server answered with status 404.";
    // The package's redirect is not followed, even to the same server.
    QTest::newRow("redirection") << QJsonObject{{"status", 302}, {"location", "/elsewhere.deb"}}
                                 << false << "The server answered with status 302.";
    // A plain HTTP base is refused before any request, which the log checks at the end confirm.
    QTest::newRow("plain HTTP address")
        << Page("package") << true << "The address is not a secure (HTTPS) address.";
}

void TestVersionCheck::failedDownload() {
    QFETCH(QJsonObject, route);
    QFETCH(bool, plainBase);
    QFETCH(QString, error);
    FServer->SetRoutes({{PackagePath, route}});
    FPlain->SetRoutes({{PackagePath, route}});
    if (plainBase)
        UseServer(FPlain->Base());
    // A forced dialog, so the expected Tag of 0 means the program ends either way.
    PrepareDialogState(true);
    TfrmNewVersion dialog;
    dialog.show();
    dialog.btUpdateNow->click();
    QCOMPARE(FMessages.size(), 1);
    QCOMPARE(FMessages.first().Text,
             QStringLiteral("Failed to download update. Please download manually on website.\n\n") +
                 error);
    QCOMPARE(FOpened.size(), 1); // the web site instead of the package
    QCOMPARE(FOpened.first().path(), QStringLiteral("/"));
    QCOMPARE(dialog.Tag, 0);
    // Over HTTPS exactly one package request is logged; with the plain base no server sees any
    // request.
    QCOMPARE(FServer->Requests(), plainBase ? QStringList() : QStringList{PackagePath});
    QVERIFY(FPlain->Requests().isEmpty());
}

void TestVersionCheck::checkAtStartCanBeSwitchedOff_data() {
    QTest::addColumn<QString>("settings"); // the section's lines in settings.ini
    QTest::addColumn<bool>("checked");
    // With no settings file the check runs.
    QTest::newRow("no settings file") << QString() << true;
    QTest::newRow("switched on") << "CheckForUpdates=1" << true;
    QTest::newRow("switched off") << "CheckForUpdates=0" << false;
}

void TestVersionCheck::checkAtStartCanBeSwitchedOff() {
    QFETCH(QString, settings);
    QFETCH(bool, checked);
    TMainWindowFixture f; // a data folder of its own
    if (!settings.isEmpty()) {
        QDir().mkpath(f.DataFolder());
        QFile file(SettingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[settings]\n" + settings.toUtf8() + "\n");
    }
    // Up-to-date pages, so a check that runs shows nothing and leaves the window open.
    FServer->SetRoutes({{VersionPath, Page("23/20")}, {ChangesPath, Page("")}});
    QWidget window;
    window.show();
    ScheduleStartupVersionCheck(&window);
    // Switched off, half a second gives a scheduled check time to show up in the log; switched on,
    // QTRY_COMPARE polls until both pages are fetched.
    QTest::qWait(checked ? 0 : 500);
    if (checked)
        QTRY_COMPARE(FServer->Requests().size(), 2);
    // Two requests are the version page and the change log.
    QCOMPARE(FServer->Requests().size(), checked ? 2 : 0);
    QVERIFY(window.isVisible()); // up to date: nothing shown, nothing ended
}

void TestVersionCheck::aboutBox() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    w.ui.btnAbout->click();
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(f.Messages.first().Kind, TMessageKind::Information);
    const QStringList lines = f.Messages.first().Text.split(u'\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QApplication::applicationName());
    QCOMPARE(lines[1], QStringLiteral("Version: 2.3"));
    QCOMPARE(lines[2], QString());
    // The website shown is the server base from STASHWELL_UPDATE_SERVER followed by a slash.
    QCOMPARE(lines[3], QStringLiteral("Website: ") + FServer->Base() + u'/');
    QCOMPARE(lines[4], QString());
    QVERIFY(lines[5].startsWith(QStringLiteral("Copyright")));
}

void TestVersionCheck::dialogInTheChosenLanguage() {
    QTemporaryDir config;
    // Anything written under the configuration home goes to a folder removed when the test ends.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    LoadTranslationFrom(QStringLiteral("de"), QStringLiteral(STASHWELL_TRANSLATION_FILE));
    PrepareDialogState(false);
    TfrmNewVersion dialog;
    dialog.show();
    // The texts are read and English is reloaded before comparing, so a failing comparison does
    // not leave German loaded for later tests.
    const QString message = dialog.Label1->text();
    const QString update = dialog.btUpdateNow->text();
    const QString skip = dialog.btCancel->text();
    dialog.reject();
    LoadTranslationFrom(QStringLiteral("en"), QString());
    QCOMPARE(message,
             QStringLiteral("Die neue Version 2.4 ist verfügbar\n\nNeuerungen:\nFaster search\n"));
    QCOMPARE(update, QStringLiteral("Jetzt aktualisieren"));
    QCOMPARE(skip, QStringLiteral("Überspringen"));
}

QTEST_MAIN(TestVersionCheck)
#include "test_version_check.moc"
