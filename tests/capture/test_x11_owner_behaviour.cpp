// Capture from clipboard owners that answer late, slowly, in trickles, never, or with more
// than a clip may hold: what is recorded, and how long the window goes without answering.

#include "ScriptedOwner.h"
#include "WindowPinger.h"

#include "capture/PngEncoder.h"
#include "capture/uClipWatcher.h"
#include "platform/x11/X11Clipboard.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// An owner that takes the clipboard AtMs after the case starts.
struct TTimedOwner {
    int AtMs = 0;
    QList<TOwnedTarget> Targets;
    int TargetsDelayMs = 0; // below 0: TARGETS is never answered
};
using TOwners = QList<TTimedOwner>;

QByteArray PictureOf(QRgb AColour) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(AColour);
    return EncodePng(image);
}

const QByteArray PictureA = PictureOf(qRgb(200, 30, 30));
const QByteArray PictureB = PictureOf(qRgb(30, 30, 200));

TOwnedTarget Text(const QByteArray& AText) {
    return {"UTF8_STRING", AText};
}

TOwnedTarget Png(const QByteArray& APicture, int ADelayMs = 0) {
    TOwnedTarget target{"image/png", APicture};
    target.DelayMs = ADelayMs;
    return target;
}

TOwnedTarget TextInParts(qsizetype ASize, int APartBytes, int APartDelayMs, int AStopAfter) {
    TOwnedTarget target{"UTF8_STRING", QByteArray(ASize, 'p')};
    target.PartBytes = APartBytes;
    target.PartDelayMs = APartDelayMs;
    target.StopAfterParts = AStopAfter;
    return target;
}

// "text|picture|skipped": the picture as A, B, - (none) or ? (another).
QString Describe(const TCapturedClip& AClip) {
    QString text = AClip.Text;
    if (text.size() > 40)
        text = QStringLiteral("%1 characters").arg(text.size());
    const QString picture = AClip.ImageRawBytes.isEmpty()     ? QStringLiteral("-")
                            : AClip.ImageRawBytes == PictureA ? QStringLiteral("A")
                            : AClip.ImageRawBytes == PictureB ? QStringLiteral("B")
                                                              : QStringLiteral("?");
    return text + '|' + picture + '|' +
           (AClip.FormatSkipped ? QStringLiteral("skipped") : QString());
}

} // namespace

Q_DECLARE_METATYPE(TOwners)
Q_DECLARE_METATYPE(QList<TOwnedTarget>)

class TestX11OwnerBehaviour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsWhatEachOwnerOffers_data();
    void recordsWhatEachOwnerOffers();
    void partOverTheLimitIsAskedForOnce_data();
    void partOverTheLimitIsAskedForOnce();
};

void TestX11OwnerBehaviour::recordsWhatEachOwnerOffers_data() {
    QTest::addColumn<TOwners>("owners");
    QTest::addColumn<int>("copyAtMs");      // xclip copies "copied meanwhile"; -1: no copy
    QTest::addColumn<int>("maxClipKb");     // 0: no limit
    QTest::addColumn<QStringList>("clips"); // a pattern per recorded clip, in order
    QTest::addColumn<int>("boundMs");       // longest the window may leave a ping unanswered

    QTest::newRow("late picture of A while B takes the clipboard")
        << TOwners{{0, {Text("A"), Png(PictureA, 700)}}, {550, {Text("B"), Png(PictureB, 300)}}}
        << -1 << 0 << QStringList{"A\\|A\\|", "B\\|B\\|"} << 2600;
    QTest::newRow("A answers after its read was given up")
        << TOwners{{0, {Text("A"), Png(PictureA, 2600)}}, {2150, {Text("B"), Png(PictureB, 600)}}}
        << -1 << 0 << QStringList{"A\\|-\\|skipped", "B\\|[B-]\\|"} << 2600;
    QTest::newRow("picture rendered in 0.7 s") << TOwners{{0, {Text("slow"), Png(PictureA, 700)}}}
                                               << -1 << 0 << QStringList{"slow\\|A\\|"} << 2600;
    QTest::newRow("owner that never answers") << TOwners{{0, {Text("never")}, -1}} << 1000 << 0
                                              << QStringList{"copied meanwhile\\|-\\|"} << 1000;
    QTest::newRow("owner trickling 1 KB every 250 ms")
        << TOwners{{0, {TextInParts(64 * 1024, 1024, 250, -1)}}} << 800 << 0
        << QStringList{"copied meanwhile\\|-\\|"} << 2600;
    QTest::newRow("INCR transfer stopping midway")
        << TOwners{{0, {TextInParts(64 * 1024, 4096, 0, 3), Png(PictureA)}}} << 1000 << 0
        << QStringList{"copied meanwhile\\|-\\|"} << 2600;
    QTest::newRow("text over the size limit, picture kept")
        << TOwners{{0, {TextInParts(3 * 1024 * 1024, 256 * 1024, 0, -1), Png(PictureA)}}} << -1
        << 1024 << QStringList{"\\|A\\|skipped"} << 2600;
    TOwnedTarget unannounced = TextInParts(3 * 1024 * 1024, 256 * 1024, 0, -1);
    unannounced.AnnouncedSize = 0;
    QTest::newRow("text over the size limit, its size not announced")
        << TOwners{{0, {unannounced, Png(PictureA)}}} << -1 << 1024 << QStringList{"\\|A\\|skipped"}
        << 2600;
    QTest::newRow("text within the size limit")
        << TOwners{{0, {TextInParts(900 * 1024, 256 * 1024, 0, -1), Png(PictureA)}}} << -1 << 1024
        << QStringList{"921600 characters\\|A\\|"} << 2600;
    QList<TOwnedTarget> many{Text("five hundred targets")};
    for (int i = 1; i < 500; ++i)
        many.append({"application/x-test-" + QByteArray::number(i), "v"});
    QTest::newRow("500 targets") << TOwners{{0, many}} << -1 << 0
                                 << QStringList{"five hundred targets\\|-\\|"} << 1000;
}

void TestX11OwnerBehaviour::recordsWhatEachOwnerOffers() {
    QFETCH(TOwners, owners);
    QFETCH(int, copyAtMs);
    QFETCH(int, maxClipKb);
    QFETCH(QStringList, clips);
    QFETCH(int, boundMs);

    QWidget window;
    window.setWindowTitle(QStringLiteral("owner behaviour"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TX11Clipboard clipboard;
    clipboard.SetMaxFormatBytes(qint64(maxClipKb) * 1024);
    TClipWatcher watcher(nullptr, clipboard);
    QStringList recorded;
    connect(&watcher, &TClipWatcher::OnNewClip, this,
            [&](const TCapturedClip& AClip) { recorded.append(Describe(AClip)); });
    TWindowPinger pinger(xcb_window_t(window.winId()));

    std::vector<std::unique_ptr<TScriptedOwner>> started;
    for (const TTimedOwner& owner : owners) {
        started.push_back(std::make_unique<TScriptedOwner>(owner.Targets, owner.TargetsDelayMs));
        started.back()->OfferAfter(owner.AtMs);
    }
    QProcess xclip;
    QTemporaryFile copied;
    QVERIFY(copied.open());
    copied.write("copied meanwhile");
    copied.flush();
    if (copyAtMs >= 0)
        QTimer::singleShot(copyAtMs, this, [&] {
            xclip.setStandardOutputFile(QProcess::nullDevice());
            xclip.start(QStringLiteral("xclip"),
                        {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                         QStringLiteral("clipboard"), QStringLiteral("-t"),
                         QStringLiteral("UTF8_STRING"), QStringLiteral("-i"), copied.fileName()});
        });

    QTRY_VERIFY_WITH_TIMEOUT(recorded.size() >= clips.size(), 10000);
    QTest::qWait(1000); // nothing more is recorded
    const int longestMs = pinger.Stop();
    qInfo("longest wait for a ping to be handled: %d ms", longestMs);
    QVERIFY(pinger.HandledPings() > 0);
    QCOMPARE(recorded.size(), clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i)
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(clips.at(i)))
                     .match(recorded.at(i))
                     .hasMatch(),
                 qPrintable(recorded.join(QStringLiteral(" / "))));
    QVERIFY2(longestMs <= boundMs, qPrintable(QStringLiteral("%1 ms").arg(longestMs)));
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished(2000);
    }
}

// A part of a clip too large in one encoding is too large in the others: the owner is not made
// to produce it again in each of them.
void TestX11OwnerBehaviour::partOverTheLimitIsAskedForOnce_data() {
    QTest::addColumn<QList<TOwnedTarget>>("targets");
    QTest::addColumn<QByteArrayList>("part"); // the part's encodings among the targets
    QTest::addColumn<QString>("clip");
    auto large = [](const QByteArray& AName) {
        TOwnedTarget target = TextInParts(3 * 1024 * 1024, 256 * 1024, 0, -1);
        target.Name = AName;
        return target;
    };
    const QByteArrayList texts{"UTF8_STRING", "text/plain;charset=utf-8", "STRING"};
    QTest::newRow("text in three encodings")
        << QList<TOwnedTarget>{large(texts[0]), large(texts[1]), large(texts[2]), Png(PictureA)}
        << texts << "\\|A\\|skipped";
    const QByteArrayList pictures{"image/png", "image/bmp", "image/jpeg"};
    QTest::newRow("picture in three encodings")
        << QList<TOwnedTarget>{Text("pictured"), large(pictures[0]), large(pictures[1]),
                               large(pictures[2])}
        << pictures << "pictured\\|-\\|skipped";
}

void TestX11OwnerBehaviour::partOverTheLimitIsAskedForOnce() {
    QFETCH(QList<TOwnedTarget>, targets);
    QFETCH(QByteArrayList, part);
    QFETCH(QString, clip);
    TX11Clipboard clipboard;
    clipboard.SetMaxFormatBytes(1024 * 1024);
    TClipWatcher watcher(nullptr, clipboard);
    QStringList recorded;
    connect(&watcher, &TClipWatcher::OnNewClip, this,
            [&](const TCapturedClip& AClip) { recorded.append(Describe(AClip)); });
    TScriptedOwner owner(targets);
    owner.OfferAfter(0);
    QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 1, 10000);
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(clip))
                 .match(recorded.first())
                 .hasMatch(),
             qPrintable(recorded.first()));
    QByteArrayList asked;
    for (const QByteArray& target : owner.Requested())
        if (part.contains(target))
            asked.append(target);
    QCOMPARE(asked.size(), 1);
}

QTEST_MAIN(TestX11OwnerBehaviour)

#include "test_x11_owner_behaviour.moc"
