// Fitting a restored window place and size to the screens: the frame goes to the stored place
// when its title bar lies on a screen, anything else goes onto the nearest screen, and no
// stored value, however absurd, puts the window off every screen.
#include "ui/WindowPlace.h"

#include <QTest>

#include <limits>

// Lets TWindowPlace travel through the data table into QFETCH.
Q_DECLARE_METATYPE(TWindowPlace)

namespace {

constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();
// The smallest inner size any fit may return.
const QSize Minimum(394, 253);
const QList<QRect> OneScreen = {QRect(0, 0, 1920, 1080)};
// a second screen to the right, lower and smaller
const QList<QRect> TwoScreens = {QRect(0, 0, 1920, 1080), QRect(1920, 200, 1280, 1024)};

// The room the largest screen leaves for the inner area.
constexpr int RoomW = 1920 - 16;
// The same 16 and 48 show up in the rows as frame size less inner size: a 700 by 600 inner area
// pushed against the right and bottom edges has its frame at 1920 - 716 and 1080 - 648.
constexpr int RoomH = 1080 - 48;

} // namespace

class TestWindowPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fit_data();
    void fit();
};

// In each stored rectangle x and y give the frame's top-left corner and width and height the inner
// size; each row states the place and size FitToScreens must return.
void TestWindowPlace::fit_data() {
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("stored"); // frame's top-left corner, inner size
    QTest::addColumn<TWindowPlace>("expected");

    QTest::newRow("normal") << OneScreen << QRect(200, 150, 700, 600)
                            << TWindowPlace{{200, 150}, {700, 600}};
    QTest::newRow("below the minimum")
        << OneScreen << QRect(200, 150, 100, 100) << TWindowPlace{{200, 150}, Minimum};
    QTest::newRow("negative size")
        << OneScreen << QRect(200, 150, -50, -1) << TWindowPlace{{200, 150}, Minimum};
    QTest::newRow("top 0") << OneScreen << QRect(300, 0, 700, 600)
                           << TWindowPlace{{300, 0}, {700, 600}};
    QTest::newRow("title bar above the screen")
        << OneScreen << QRect(300, -15, 700, 600) << TWindowPlace{{300, 0}, {700, 600}};
    // At y 1070 the frame is moved up until its bottom meets the screen's: 1080 - 648 = 432.
    QTest::newRow("title bar just below the screen")
        << OneScreen << QRect(300, 1070, 700, 600) << TWindowPlace{{300, 1080 - 648}, {700, 600}};
    // At x -600, 116 pixels of the 716-wide frame remain on the screen and the place stands; at
    // -680 only 36 remain, so x goes to 0.
    QTest::newRow("most of it off to the left, title bar still reachable")
        << OneScreen << QRect(-600, 100, 700, 600) << TWindowPlace{{-600, 100}, {700, 600}};
    QTest::newRow("too little of the title bar on the screen")
        << OneScreen << QRect(-680, 100, 700, 600) << TWindowPlace{{0, 100}, {700, 600}};
    QTest::newRow("off every screen, right and below")
        << OneScreen << QRect(5000, 3000, 700, 600)
        << TWindowPlace{{1920 - 716, 1080 - 648}, {700, 600}};
    QTest::newRow("absurd left and width")
        << OneScreen << QRect(-2000000000, -5, Max, 600) << TWindowPlace{{0, 0}, {RoomW, 600}};
    QTest::newRow("absurd height, title bar on the screen")
        << OneScreen << QRect(100, 100, 700, Max) << TWindowPlace{{100, 100}, {700, RoomH}};
    QTest::newRow("every value at the top of int")
        << OneScreen << QRect(Max, Max, Max, Max) << TWindowPlace{{0, 0}, {RoomW, RoomH}};
    QTest::newRow("every value at the bottom of int")
        << OneScreen << QRect(Min, Min, Min, Min) << TWindowPlace{{0, 0}, Minimum};

    QTest::newRow("on the second screen")
        << TwoScreens << QRect(2500, 400, 700, 600) << TWindowPlace{{2500, 400}, {700, 600}};
    QTest::newRow("beyond the second screen") << TwoScreens << QRect(9000, 500, 700, 600)
                                              << TWindowPlace{{1920 + 1280 - 716, 500}, {700, 600}};
    // At y 0 the frame's top is above the second screen, which starts at 200, and its right edge
    // at 3216 lies past 3200, so it moves to 3200 - 716 = 2484 and down to 200.
    QTest::newRow("in the gap above the second screen")
        << TwoScreens << QRect(2500, 0, 700, 600)
        << TWindowPlace{{1920 + 1280 - 716, 200}, {700, 600}};
    QTest::newRow("left of the first screen")
        << TwoScreens << QRect(-5000, 300, 700, 600) << TWindowPlace{{0, 300}, {700, 600}};
    // Width 1900 is cut to the second screen's room, 1280 - 16 = 1264, and the frame is raised so
    // that its bottom, 900 + 48 below its top, meets the screen's at 1224.
    QTest::newRow("as wide as the first screen, put on the smaller second one")
        << TwoScreens << QRect(4000, 600, 1900, 900)
        << TWindowPlace{{1920, 200 + 1024 - 948}, {1280 - 16, 900}};
    // With no screens known, only the minimum width is applied and the stored place is kept.
    QTest::newRow("no screens known: only the minimum")
        << QList<QRect>() << QRect(5000, 3000, 100, 700)
        << TWindowPlace{{5000, 3000}, {Minimum.width(), 700}};
}

void TestWindowPlace::fit() {
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, stored);
    QFETCH(TWindowPlace, expected);
    const TWindowPlace place =
        FitToScreens(stored.x(), stored.y(), stored.width(), stored.height(), Minimum, screens);
    QCOMPARE(place.FramePos, expected.FramePos);
    QCOMPARE(place.Size, expected.Size);
    // The frame, as far as it is assumed, has enough of its title bar on a screen.
    if (!screens.isEmpty()) {
        // The frame is taken as 16 wider than the inner size, as in RoomW.
        const QRect titleBar(place.FramePos, QSize(place.Size.width() + 16, TitleBarStrip));
        bool onAScreen = false;
        for (const QRect& screen : screens) {
            const QRect part = titleBar.intersected(screen);
            onAScreen = onAScreen ||
                        (part.height() == TitleBarStrip && part.width() >= TitleBarVisibleWidth);
        }
        QVERIFY(onAScreen);
    }
}

QTEST_GUILESS_MAIN(TestWindowPlace)
#include "test_window_place.moc"
