// The real program on Xvfb, driven by the names its controls announce (AT-SPI, on a D-Bus
// session of the test's own) and by keys: a new category is created, a clip copied with xclip
// goes into it, and switching back shows the default category's clips again; the new
// category's file lies in the data folder with that clip.
#include "ProgramDriver.h"

class TestCategoryE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void newCategoryTakesTheNextClip();

private:
    QProcessEnvironment BusEnvironment() const;
    QStringList AccessibleNames();
    bool Press(const QString& ARole, const QString& AName);

    QString FBusAddress;
    qint64 FBusPid = 0;
};

void TestCategoryE2E::initTestCase() {
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--fork"),
               QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    QVERIFY(bus.waitForFinished(10000));
    const QStringList lines =
        QString::fromUtf8(bus.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, "dbus-daemon did not start");
    FBusAddress = lines.at(0).trimmed();
    FBusPid = lines.at(1).trimmed().toLongLong();
}

void TestCategoryE2E::cleanupTestCase() {
    if (FBusPid > 0)
        RunTool(QStringLiteral("kill"), {QString::number(FBusPid)});
}

QProcessEnvironment TestCategoryE2E::BusEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBusAddress);
    return env;
}

QStringList TestCategoryE2E::AccessibleNames() {
    QProcess reader;
    reader.setProcessEnvironment(BusEnvironment());
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ATSPI_NAMES_SCRIPT), QStringLiteral("Stashwell")});
    reader.waitForFinished(20000);
    return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool TestCategoryE2E::Press(const QString& ARole, const QString& AName) {
    QProcess presser;
    presser.setProcessEnvironment(BusEnvironment());
    presser.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(ATSPI_PRESS_SCRIPT), QStringLiteral("Stashwell"), ARole, AName});
    return presser.waitForFinished(20000) && presser.exitCode() == 0;
}

static QStringList ClipTexts(const QString& APath) {
    QStringList texts;
    if (!QFile::exists(APath))
        return texts;
    try {
        TSqliteConnection db;
        db.Open(APath);
        TSqliteStatement stmt(db, QStringLiteral("SELECT text FROM items ORDER BY id"));
        while (stmt.Step())
            texts.append(stmt.Text(0));
    } catch (const TStoreError&) {
    }
    return texts;
}

void TestCategoryE2E::newCategoryTakesTheNextClip() {
    AccessibleNames(); // brings the accessibility bus up before the program looks for it
    TProgramDriver driver;
    driver.SetEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBusAddress);
    driver.SetEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    driver.Start();
    const QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());

    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "kept in the default category");
    QVERIFY(WaitUntil([&] { return driver.StoredClips().size() == 1; }));

    // Add Category, then the name typed into the prompt.
    QVERIFY(WaitUntil(
        [&] { return Press(QStringLiteral("push button"), QStringLiteral("Add Category")); }));
    QString prompt;
    QVERIFY(WaitUntil([&] {
        prompt = RunTool(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("^New Category$")})
                     .section(u'\n', 0, 0);
        return !prompt.isEmpty();
    }));
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                        prompt, QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("30"), QStringLiteral("Work")});
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    const QString workFile = driver.DataFolder() + QStringLiteral("/Work.db");
    QVERIFY(WaitUntil([&] { return QFile::exists(workFile); }));

    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "captured into work");
    QVERIFY(WaitUntil([&] { return ClipTexts(workFile) == QStringList{"captured into work"}; }));
    QCOMPARE(driver.StoredClips().size(), 1); // the default category did not get it

    QStringList names;
    QVERIFY(WaitUntil([&] {
        names = AccessibleNames();
        return names.join(u'\n').contains(QStringLiteral("captured into work"));
    }));
    QVERIFY(!names.join(u'\n').contains(QStringLiteral("kept in the default category")));

    // Back to the default category: the box (which announces its current item) opens its list,
    // a typed letter picks the item and Return takes it.
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    QVERIFY(Press(QStringLiteral("combo box"), QStringLiteral("Work")));
    QTest::qWait(500);
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("D")});
    QTest::qWait(200);
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(WaitUntil([&] {
        names = AccessibleNames();
        return names.join(u'\n').contains(QStringLiteral("kept in the default category"));
    }));
    QVERIFY(!names.join(u'\n').contains(QStringLiteral("captured into work")));
    QCOMPARE(ClipTexts(workFile), QStringList{"captured into work"});
    TProgramDriver::CloseWindow(window);
}

QTEST_MAIN(TestCategoryE2E)
#include "test_category_e2e.moc"
