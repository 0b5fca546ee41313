// The real program started over a default category file of garbage: it says so in a message box,
// keeps the file's bytes under a dated name beside a new default category, and records what
// another program copies into the new one.
#include "ProgramDriver.h"

#include <QRandomGenerator>

class TestStoreTroubleE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void garbageDefaultCategory();
};

void TestStoreTroubleE2E::garbageDefaultCategory() {
    TProgramDriver driver;
    QDir().mkpath(driver.DataFolder());
    QByteArray garbage(30000, Qt::Uninitialized);
    QRandomGenerator generator(2);
    for (char& c : garbage)
        c = char(generator.bounded(256));
    {
        QFile file(driver.DatabasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    driver.Start();

    // The message box comes first, titled with the program's name alone.
    QString box;
    QVERIFY(WaitUntil(
        [&] {
            box = RunTool(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^Stashwell$")})
                      .section(u'\n', 0, 0);
            return !box.isEmpty();
        },
        20000));
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                        box, QStringLiteral("key"), QStringLiteral("Return")});
    const QString window = driver.WaitForMainWindow();
    QVERIFY(!window.isEmpty());

    const QString aside =
        driver.DataFolder() + QStringLiteral("/Default Category (damaged %1).db")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), garbage);

    driver.CopyWithXclip(QStringLiteral("UTF8_STRING"), "copied after the damage");
    QVERIFY(WaitUntil([&] {
        const auto clips = driver.StoredClips();
        return !clips.isEmpty() && clips.last().second == QStringLiteral("copied after the damage");
    }));
    TProgramDriver::CloseWindow(window);
}

QTEST_GUILESS_MAIN(TestStoreTroubleE2E)
#include "test_store_trouble_e2e.moc"
