// The real program on Xvfb, driven by the names its controls announce (AT-SPI, on a D-Bus
// session of the test's own) and by keys: a new category is created, a clip copied with xclip
// goes into it, and switching back shows the default category's clips again; the new
// category's file lies in the data folder with that clip.
#include "AccessibilityBus.h"
#include "ProgramDriver.h"

class TestCategoryE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newCategoryTakesTheNextClip();

private:
    TAccessibilityBus FBus;
};

void TestCategoryE2E::initTestCase() {
    QVERIFY2(FBus.Start(), "dbus-daemon did not start");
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
    FBus.Names(); // brings the accessibility bus up before the program looks for it
    TProgramDriver driver;
    driver.SetEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.Address());
    driver.SetEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    driver.Start();
    const QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());

    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "kept in the default category");
    QVERIFY(WaitUntil([&] { return driver.StoredClips().size() == 1; }));

    // Add Category, then the name typed into the prompt.
    QVERIFY(WaitUntil(
        [&] { return FBus.Press(QStringLiteral("push button"), QStringLiteral("Add Category")); }));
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
        names = FBus.Names();
        return names.join(u'\n').contains(QStringLiteral("captured into work"));
    }));
    QVERIFY(!names.join(u'\n').contains(QStringLiteral("kept in the default category")));

    // Back to the default category: the box (which announces its current item) opens its list,
    // a typed letter picks the item and Return takes it.
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    QVERIFY(FBus.Press(QStringLiteral("combo box"), QStringLiteral("Work")));
    QTest::qWait(500);
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("D")});
    QTest::qWait(200);
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(WaitUntil([&] {
        names = FBus.Names();
        return names.join(u'\n').contains(QStringLiteral("kept in the default category"));
    }));
    QVERIFY(!names.join(u'\n').contains(QStringLiteral("captured into work")));
    QCOMPARE(ClipTexts(workFile), QStringList{"captured into work"});
    TProgramDriver::CloseWindow(window);
}

QTEST_MAIN(TestCategoryE2E)
#include "test_category_e2e.moc"
