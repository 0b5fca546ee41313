/*
 * Tests TClipWatcher against TFakeClipboard. Each data row is a space-separated script of steps,
 * run one by one by RunStep. The texts the watcher announces through OnNewClip are compared with
 * the expected list. A second test checks that the watcher holds one listener while watching and
 * none while stopped, that repeated start or stop calls change nothing, and that destroying the
 * watcher removes its listener.
 */
#include "capture/uClipWatcher.h"
#include "capture/uClipboardUtils.h"
#include "platform/ClipboardBlocks.h"
#include "platform/fake/FakeClipboard.h"

#include <QBuffer>
#include <QTest>

namespace {

// A 2x2 green PNG: a picture clip that carries no text.
QByteArray TinyPng() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Runs one step of a scenario against the clipboard and the watcher:
//   copy:T     another program copies the text T
//   picture    another program copies a picture
//   empty      another program empties the clipboard
//   secret:T   a password manager copies T marked as a password
//   hold       another program holds the clipboard open for a second
//   release    it lets go of the clipboard
//   ignore     the program arms the watcher's ignore flag
//   write:T    the program writes the text T back
//   stop, start
void RunStep(const QString& AStep, TFakeClipboard& AClipboard, TClipWatcher& AWatcher) {
    // section splits at the first colon, so copy:a:b gives the verb copy and the argument a:b. A
    // step without a colon has an empty argument.
    const QString arg = AStep.section(QLatin1Char(':'), 1);
    const QString verb = AStep.section(QLatin1Char(':'), 0, 0);
    if (verb == QLatin1String("copy")) {
        AClipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(arg)}});
    } else if (verb == QLatin1String("picture")) {
        AClipboard.Copy({{TClipboard::RegisterFormat(QStringLiteral("PNG")), TinyPng()}});
    } else if (verb == QLatin1String("empty")) {
        AClipboard.Copy({});
    } else if (verb == QLatin1String("secret")) {
        AClipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(arg)}}, QImage(), true);
    } else if (verb == QLatin1String("hold")) {
        AClipboard.HoldOpenFor(1000);
    } else if (verb == QLatin1String("release")) {
        AClipboard.HoldOpenFor(0);
    } else if (verb == QLatin1String("ignore")) {
        AWatcher.IgnoreNextUpdate();
    } else if (verb == QLatin1String("write")) {
        WriteClipToClipboard(AClipboard, arg, {}, {}, {}, {}, {}, {}, 1);
    } else if (verb == QLatin1String("stop")) {
        AWatcher.StopWatching();
    } else if (verb == QLatin1String("start")) {
        AWatcher.StartWatching();
    } else {
        // QFAIL returns only from RunStep; the failure is recorded and the test goes on with the
        // next step.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + AStep));
    }
}

} // namespace

class TestClipWatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void announcements_data();
    void announcements();
    void registrationFollowsStartAndStop();
};

void TestClipWatcher::announcements_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("announced");
    // Steps and expected announcements are written as space-separated words. SkipEmptyParts turns
    // an empty string into an empty list, as in the row that expects nothing.
    auto row = [](const char* AName, const char* ASteps, const char* AAnnounced) {
        QTest::newRow(AName) << QString::fromUtf8(ASteps).split(u' ', Qt::SkipEmptyParts)
                             << QString::fromUtf8(AAnnounced).split(u' ', Qt::SkipEmptyParts);
    };
    row("a copy is announced", "copy:abc", "abc");
    row("the same text twice is recorded once", "copy:abc copy:abc", "abc");
    row("same size, other text is recorded", "copy:abc copy:xyz", "abc xyz");
    row("a picture between two copies", "copy:abc picture copy:abc", "abc [picture] abc");
    row("emptying forgets the last content", "copy:abc empty copy:abc", "abc abc");
    row("a change that only empties announces nothing", "empty", "");
    row("the own write is swallowed", "copy:abc ignore write:def", "abc");
    row("after the own write, the last recorded content is a repeat",
        "copy:abc ignore write:def copy:abc", "abc");
    row("after the own write, its content copied again is new",
        "copy:abc ignore write:def copy:def", "abc def");
    // The expected list shows that the write made while the clipboard is held never arrives, so
    // the armed flag swallows copy:xyz instead, leaving abc and uvw.
    row("an own write that never happens swallows the next change",
        "copy:abc ignore hold write:def release copy:xyz copy:uvw", "abc uvw");
    row("the ignore flag survives stop and start", "ignore stop start copy:abc copy:def", "def");
    row("changes while stopped are never seen", "stop copy:abc start copy:def", "def");
    row("a password is not recorded", "copy:abc secret:hunter2 copy:xyz", "abc xyz");
}

void TestClipWatcher::announcements() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, announced);
    TFakeClipboard clipboard;
    TClipWatcher watcher(nullptr, clipboard);
    QStringList seen;
    connect(&watcher, &TClipWatcher::OnNewClip, this, [&](const TCapturedClip& AClip) {
        // A picture clip is logged as [picture]. Every announced clip must carry some content.
        seen.append(AClip.HasImage ? QStringLiteral("[picture]") : AClip.Text);
        QVERIFY(AClip.HasAny());
    });
    for (const QString& step : steps)
        RunStep(step, clipboard, watcher);
    // Comparing whole lists checks both which changes were announced and their order.
    QCOMPARE(seen, announced);
}

void TestClipWatcher::registrationFollowsStartAndStop() {
    TFakeClipboard clipboard;
    {
        TClipWatcher watcher(nullptr, clipboard);
        QVERIFY(watcher.IsWatching());
        QCOMPARE(clipboard.ListenerCount(), 1);
        watcher.StopWatching();
        // The repeated Stop and Start calls check that a second call neither removes nor adds
        // another listener.
        watcher.StopWatching();
        QVERIFY(!watcher.IsWatching());
        QCOMPARE(clipboard.ListenerCount(), 0);
        watcher.StartWatching();
        watcher.StartWatching();
        QVERIFY(watcher.IsWatching());
        QCOMPARE(clipboard.ListenerCount(), 1);

        int announced = 0;
        connect(&watcher, &TClipWatcher::OnNewClip, this, [&] { ++announced; });
        // After the restart, one copy must be announced exactly once, so no leftover registration
        // may fire a second time.
        clipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("once"))}});
        QCOMPARE(announced, 1);
    }
    // Leaving the scope destroys the watcher, which must remove its listener.
    QCOMPARE(clipboard.ListenerCount(), 0);
}

QTEST_GUILESS_MAIN(TestClipWatcher)
#include "test_clip_watcher.moc"
