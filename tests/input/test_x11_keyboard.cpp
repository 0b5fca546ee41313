// The keyboard on a real X server: key state of either side of a modifier, synthetic key-ups
// that release what xdotool holds, and key names from the server's keyboard layout.
#include "X11TestSupport.h"
#include "input/HotkeyTypes.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <QTest>
#include <memory>

class TestX11Keyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void heldKeyIsDownOnEitherSide_data();
    void heldKeyIsDownOnEitherSide();
    void keyNames_data();
    void keyNames();

private:
    std::shared_ptr<TX11Connection> FConnection;
};

void TestX11Keyboard::initTestCase() {
    FConnection = TX11Connection::Open();
    if (!FConnection)
        QSKIP("no X server on $DISPLAY");
}

void TestX11Keyboard::heldKeyIsDownOnEitherSide_data() {
    QTest::addColumn<QString>("keysym"); // held with xdotool
    QTest::addColumn<quint32>("key");

    QTest::newRow("left Ctrl") << "Control_L" << VK_CONTROL;
    QTest::newRow("right Ctrl") << "Control_R" << VK_CONTROL;
    QTest::newRow("right Shift") << "Shift_R" << VK_SHIFT;
    QTest::newRow("left Alt") << "Alt_L" << VK_MENU;
    QTest::newRow("left Windows key") << "Super_L" << VK_LWIN;
    QTest::newRow("letter") << "v" << VK_V;
}

void TestX11Keyboard::heldKeyIsDownOnEitherSide() {
    QFETCH(QString, keysym);
    QFETCH(quint32, key);
    TX11Keyboard Keyboard(FConnection);
    QVERIFY(!Keyboard.IsKeyDown(key));

    QVERIFY(RunXdotool({"keydown", keysym}));
    const bool DownWhileHeld = Keyboard.IsKeyDown(key);
    // A synthetic key-up releases the side that is held, whichever it is.
    const TKeyEvent Up{key, true};
    Keyboard.SendKeys(&Up, 1);
    const bool DownAfterKeyUp = Keyboard.IsKeyDown(key);
    RunXdotool({"keyup", keysym});

    QVERIFY(DownWhileHeld);
    QVERIFY(!DownAfterKeyUp);
}

void TestX11Keyboard::keyNames_data() {
    QTest::addColumn<int>("shortCut");
    QTest::addColumn<QString>("text");

    QTest::newRow("backquote") << 0x40C0 << "Ctrl+`";
    QTest::newRow("semicolon") << 0x80BA << "Alt+;";
    QTest::newRow("bracket") << 0x00DB << "[";
    QTest::newRow("keypad digit") << 0x4061 << "Ctrl+KP_1";
    QTest::newRow("keypad operator") << 0x406B << "Ctrl+KP_Add";
    QTest::newRow("fixed name, not the layout's") << 0x400D << "Ctrl+Enter";
    QTest::newRow("no such key") << 0x40FF << "";
}

void TestX11Keyboard::keyNames() {
    QFETCH(int, shortCut);
    QFETCH(QString, text);
    TX11Keyboard Keyboard(FConnection);

    QCOMPARE(ShortCutToText(TShortCut(shortCut), &Keyboard), text);
}

QTEST_MAIN(TestX11Keyboard)
#include "test_x11_keyboard.moc"
