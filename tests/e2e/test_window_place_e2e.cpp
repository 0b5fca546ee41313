// The real program under openbox, which frames its window: a stored place puts the frame
// there, a place or size that would leave the title bar off the screen is fitted onto it, and
// three starts in a row neither move nor resize the window.
#include "ProgramDriver.h"

#include "store/IniFile.h"

#include <QRegularExpression>

class TestWindowPlaceE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeKeptOverRestarts_data();
    void placeKeptOverRestarts();
};

namespace {

constexpr int NoValue = std::numeric_limits<int>::min();
const QRect Screen(0, 0, 1920, 1080); // the test display's screen

// The frame and the inner area of a top-level window as the X server and openbox report them.
struct TFramedWindow {
    QRect Inner;
    QMargins Frame; // _NET_FRAME_EXTENTS
    QRect FrameRect() const { return Inner.marginsAdded(Frame); }
};

int Number(const QString& AText, const QString& APattern) {
    const QRegularExpressionMatch match = QRegularExpression(APattern).match(AText);
    return match.hasMatch() ? match.captured(1).toInt() : NoValue;
}

// Empty Frame while openbox has not framed the window yet.
TFramedWindow Framed(const QString& AWindow) {
    TFramedWindow window;
    const QString info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), AWindow});
    window.Inner = QRect(Number(info, QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)")),
                         Number(info, QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)")),
                         Number(info, QStringLiteral("Width:\\s*(\\d+)")),
                         Number(info, QStringLiteral("Height:\\s*(\\d+)")));
    const QString extents =
        RunTool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), AWindow, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (m.hasMatch())
        window.Frame = QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                                m.captured(4).toInt());
    return window;
}

QString Describe(const QRect& ARect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(ARect.x())
        .arg(ARect.y())
        .arg(ARect.width())
        .arg(ARect.height());
}

} // namespace

void TestWindowPlaceE2E::placeKeptOverRestarts_data() {
    QTest::addColumn<QRect>("stored");      // frame's top-left corner, inner size
    QTest::addColumn<QPoint>("framePlace"); // where the frame must land; NoValue: on the screen
    QTest::addColumn<QSize>("size");        // the inner size; an empty one: at least the stored

    const QPoint anywhere(NoValue, NoValue);
    QTest::newRow("normal") << QRect(200, 150, 700, 600) << QPoint(200, 150) << QSize(700, 600);
    QTest::newRow("below the minimum") << QRect(200, 150, 100, 100) << QPoint(200, 150) << QSize();
    QTest::newRow("top 0") << QRect(300, 0, 700, 600) << QPoint(300, 0) << QSize(700, 600);
    QTest::newRow("title bar above the screen")
        << QRect(300, -15, 700, 600) << QPoint(300, 0) << QSize(700, 600);
    QTest::newRow("off every screen") << QRect(5000, 3000, 700, 600) << anywhere << QSize(700, 600);
    QTest::newRow("absurd") << QRect(-2000000000, -5, 2147483647, 600) << anywhere << QSize();
}

void TestWindowPlaceE2E::placeKeptOverRestarts() {
    QFETCH(QRect, stored);
    QFETCH(QPoint, framePlace);
    QFETCH(QSize, size);
    TProgramDriver driver;
    QDir().mkpath(driver.DataFolder());
    const QString form = QStringLiteral("form");
    {
        TIniFile ini(driver.DataFolder() + QStringLiteral("/settings.ini"));
        QVERIFY(ini.WriteInteger(form, QStringLiteral("left"), stored.x()));
        QVERIFY(ini.WriteInteger(form, QStringLiteral("top"), stored.y()));
        QVERIFY(ini.WriteInteger(form, QStringLiteral("width"), stored.width()));
        QVERIFY(ini.WriteInteger(form, QStringLiteral("height"), stored.height()));
    }

    QRect firstFrame;
    for (int run = 1; run <= 3; ++run) {
        QProcess* program = driver.Start();
        const QString window = driver.WaitForMainWindow();
        QVERIFY(!window.isEmpty());
        TFramedWindow shown;
        QVERIFY(WaitUntil([&] {
            shown = Framed(window);
            return !shown.Frame.isNull();
        }));
        QTest::qWait(300); // openbox has placed the frame
        shown = Framed(window);
        const QRect frame = shown.FrameRect();
        const QString where = QStringLiteral("run %1: frame %2, inner %3")
                                  .arg(run)
                                  .arg(Describe(frame), Describe(shown.Inner));

        if (framePlace.x() != NoValue)
            QVERIFY2(frame.topLeft() == framePlace, qPrintable(where));
        else
            QVERIFY2(Screen.contains(frame), qPrintable(where));
        QVERIFY2(frame.top() >= Screen.top(), qPrintable(where)); // the title bar can be reached
        if (size.isValid())
            QVERIFY2(shown.Inner.size() == size, qPrintable(where));
        else
            QVERIFY2(shown.Inner.width() >= qMin(stored.width(), 100) &&
                         shown.Inner.width() <= Screen.width() &&
                         shown.Inner.height() >= stored.height(),
                     qPrintable(where));
        if (run == 1)
            firstFrame = frame;
        else
            QVERIFY2(frame == firstFrame,
                     qPrintable(where + QStringLiteral(", first run ") + Describe(firstFrame)));

        TProgramDriver::CloseWindow(window);
        QVERIFY(program->waitForFinished(15000));
        QCOMPARE(program->exitCode(), 0);
        // what is saved is where the frame was, and the inner size
        TIniFile ini(driver.DataFolder() + QStringLiteral("/settings.ini"));
        QCOMPARE(ini.ReadInteger(form, QStringLiteral("left"), NoValue), frame.left());
        QCOMPARE(ini.ReadInteger(form, QStringLiteral("top"), NoValue), frame.top());
        QCOMPARE(ini.ReadInteger(form, QStringLiteral("width"), NoValue), shown.Inner.width());
        QCOMPARE(ini.ReadInteger(form, QStringLiteral("height"), NoValue), shown.Inner.height());
    }
}

QTEST_GUILESS_MAIN(TestWindowPlaceE2E)
#include "test_window_place_e2e.moc"
