// The idle release: when it gives memory back (once, after the quiet time that follows the last
// work), what counts as work, and that the release really shrinks the heap and the store's cache.
#include "app/IdleMemoryRelease.h"
#include "store/uData.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <sqlite3.h>

#include <memory>
#include <vector>

class TestIdleMemoryRelease : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void releasesOnceAfterTheQuietTime();
    void workPostponesTheRelease_data();
    void workPostponesTheRelease();
    void otherEventsAreNotWork();
    void freeHeapPagesGoBack();
    void storeCacheGoesBack();
};

namespace {

// Long enough that a busy test machine does not stall a whole quiet time between two events.
constexpr int QuietMs = 300;

// Resident pages of this process, in kB.
long ResidentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// A shown window to give input to, and a release that watches the program's input.
struct TInputFixture {
    QWidget Window;
    TIdleMemoryRelease Idle{{}, QuietMs};
    bool Show() {
        Window.resize(200, 100);
        Window.show();
        Idle.WatchUserInput();
        return QTest::qWaitForWindowExposed(&Window);
    }
};

} // namespace

void TestIdleMemoryRelease::releasesOnceAfterTheQuietTime() {
    int cachesReleased = 0;
    TIdleMemoryRelease idle([&] { ++cachesReleased; }, QuietMs);
    QVERIFY(!idle.IsWaiting()); // nothing runs before any work
    idle.WorkDone();
    QVERIFY(idle.IsWaiting());
    QTest::qWait(QuietMs / 2);
    QCOMPARE(idle.Releases(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(idle.Releases(), 1, 5 * QuietMs);
    QCOMPARE(cachesReleased, 1);
    // Idle from here on: no timer, no further release.
    QVERIFY(!idle.IsWaiting());
    QTest::qWait(3 * QuietMs);
    QCOMPARE(idle.Releases(), 1);
    // The next work brings the next release.
    idle.WorkDone();
    QTRY_COMPARE_WITH_TIMEOUT(idle.Releases(), 2, 5 * QuietMs);
}

void TestIdleMemoryRelease::workPostponesTheRelease_data() {
    QTest::addColumn<QString>("work");
    QTest::newRow("key presses") << "key";
    QTest::newRow("mouse clicks") << "click";
    QTest::newRow("wheel turns") << "wheel";
    QTest::newRow("work reported by the program") << "call";
}

void TestIdleMemoryRelease::workPostponesTheRelease() {
    QFETCH(QString, work);
    TInputFixture input;
    QVERIFY(input.Show());
    QWidget& widget = input.Window;
    TIdleMemoryRelease& idle = input.Idle;
    idle.WorkDone();
    // Work every quarter of the quiet time, for three quiet times: no release meanwhile.
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 3 * QuietMs) {
        if (work == QLatin1String("key"))
            QTest::keyClick(&widget, Qt::Key_Down);
        else if (work == QLatin1String("click"))
            QTest::mouseClick(&widget, Qt::LeftButton);
        else if (work == QLatin1String("wheel")) {
            QWheelEvent wheel(QPointF(10, 10), widget.mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(&widget, &wheel);
        } else
            idle.WorkDone();
        QTest::qWait(QuietMs / 4);
        QCOMPARE(idle.Releases(), 0);
    }
    // Quiet at last: one release, no sooner than the quiet time after the last work.
    QElapsedTimer sinceLastWork;
    sinceLastWork.start();
    QTRY_COMPARE_WITH_TIMEOUT(idle.Releases(), 1, 5 * QuietMs);
    QVERIFY2(sinceLastWork.elapsed() >= QuietMs - 20,
             qPrintable(QString::number(sinceLastWork.elapsed())));
}

void TestIdleMemoryRelease::otherEventsAreNotWork() {
    TInputFixture input;
    QVERIFY(input.Show());
    QWidget& widget = input.Window;
    TIdleMemoryRelease& idle = input.Idle;
    // Pointer moves and repaints (a blinking cursor, say) go on while the program is idle.
    for (int i = 0; i < 10; ++i) {
        QTest::mouseMove(&widget, QPoint(10 + i, 10));
        widget.repaint();
        QTest::qWait(20);
    }
    QVERIFY(!idle.IsWaiting());
    QCOMPARE(idle.Releases(), 0);
}

void TestIdleMemoryRelease::freeHeapPagesGoBack() {
    // 40 MB of blocks below the size malloc gives its own mapping, then all freed but every
    // tenth, so the heap cannot simply shrink from its end: the free pages lie between blocks.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 400; ++i) {
        blocks.emplace_back(new char[100 * 1024]);
        memset(blocks.back().get(), i, 100 * 1024);
    }
    for (int i = 0; i < 400; ++i)
        if (i % 10 != 9)
            blocks[i].reset();
    const long before = ResidentKb();
    TIdleMemoryRelease idle({}, QuietMs);
    idle.WorkDone();
    QTRY_COMPARE_WITH_TIMEOUT(idle.Releases(), 1, 5 * QuietMs);
    const long after = ResidentKb();
    QVERIFY2(before - after >= 30 * 1024,
             qPrintable(QStringLiteral("%1 kB before, %2 kB after").arg(before).arg(after)));
}

void TestIdleMemoryRelease::storeCacheGoesBack() {
    QTemporaryDir dir;
    TdmData data;
    data.OpenDatabase(dir.filePath(QStringLiteral("Default Category.db")));
    for (int i = 0; i < 300; ++i)
        data.AddText(QString(2000, QChar(u'a' + i % 26)), {}, false);
    data.Connection().Execute(QStringLiteral("SELECT sum(length(text)) FROM items"));
    auto cacheUsed = [&] {
        int current = 0, highest = 0;
        sqlite3_db_status(data.Connection().Handle(), SQLITE_DBSTATUS_CACHE_USED, &current,
                          &highest, 0);
        return current;
    };
    const int before = cacheUsed();
    QVERIFY2(before > 200 * 1024, qPrintable(QString::number(before)));
    data.Connection().ReleaseCacheMemory();
    QVERIFY2(cacheUsed() < before / 4,
             qPrintable(QStringLiteral("%1 of %2 bytes left").arg(cacheUsed()).arg(before)));
    TClipRow row; // and the store reads on as before
    QVERIFY(data.ReadClip(300, row));
    QCOMPARE(row.text, QString(2000, QChar(u'a' + 299 % 26)));
}

QTEST_MAIN(TestIdleMemoryRelease)
#include "test_idle_memory_release.moc"
