// The keyboard on a real X server: key state of either side of a modifier, synthetic key-ups
// that release what xdotool holds, and key names from the server's keyboard layout.
#include "X11TestSupport.h"
#include "input/HotkeyTypes.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <QTest>
#include <cstdlib>
#include <memory>

#include <X11/keysym.h>

class TestX11Keyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void heldKeyIsDownOnEitherSide_data();
    void heldKeyIsDownOnEitherSide();
    void keyNames_data();
    void keyNames();
    void virtualKeyOfPhysicalKey_data();
    void virtualKeyOfPhysicalKey();
    void layoutKeyWithoutVirtualKey();

private:
    std::shared_ptr<TX11Connection> FConnection;
};

void TestX11Keyboard::initTestCase() {
    FConnection = TX11Connection::Open();
    if (!FConnection)
        QSKIP("no X server on $DISPLAY");
}

// Ctrl and Shift each have one virtual key, VK_CONTROL and VK_SHIFT, for both the left and right
// physical keys.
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
    // Both results are stored before any check, so the xdotool key-up always runs; a failing
    // QVERIFY would return early and leave the key held for the later cases.
    const bool DownWhileHeld = Keyboard.IsKeyDown(key);
    // A synthetic key-up releases the side that is held, whichever it is.
    const TKeyEvent Up{key, true};
    Keyboard.SendKeys(&Up, 1);
    const bool DownAfterKeyUp = Keyboard.IsKeyDown(key);
    RunXdotool({"keyup", keysym});

    QVERIFY(DownWhileHeld);
    QVERIFY(!DownAfterKeyUp);
}

// As the rows show, 0x4000 adds Ctrl and 0x8000 adds Alt to the low byte; a key that is unknown
// gives an empty string, with no "Ctrl+" left behind.
void TestX11Keyboard::keyNames_data() {
    QTest::addColumn<int>("shortCut");
    QTest::addColumn<QString>("text");

    QTest::newRow("backquote") << 0x40C0 << "Ctrl+`";
    QTest::newRow("semicolon") << 0x80BA << "Alt+;";
    QTest::newRow("bracket") << 0x00DB << "[";
    QTest::newRow("keypad digit") << 0x4061 << "Ctrl+KP_1";
    QTest::newRow("keypad operator") << 0x406B << "Ctrl+KP_Add";
    // Enter gets a fixed name rather than the name the layout gives it.
    QTest::newRow("fixed name, not the layout's") << 0x400D << "Ctrl+Enter";
    QTest::newRow("no such key") << 0x40FF << "";
}

void TestX11Keyboard::keyNames() {
    QFETCH(int, shortCut);
    QFETCH(QString, text);
    TX11Keyboard Keyboard(FConnection);

    QCOMPARE(ShortCutToText(TShortCut(shortCut), &Keyboard), text);
}

void TestX11Keyboard::virtualKeyOfPhysicalKey_data() {
    QTest::addColumn<quint32>("keysym"); // the key, found by the symbol it types
    QTest::addColumn<quint32>("key");

    QTest::newRow("backquote") << quint32(XK_grave) << VK_OEM_3;
    QTest::newRow("letter") << quint32(XK_k) << quint32(0x4B);
    QTest::newRow("digit") << quint32(XK_1) << quint32(0x31);
    QTest::newRow("function key") << quint32(XK_F5) << quint32(0x74);
    // With Num Lock off, keypad 1 types KP_End, but its virtual key is 0x61, the same as the
    // keypad-digit row in keyNames.
    QTest::newRow("keypad 1, Num Lock off") << quint32(XK_KP_End) << quint32(0x61);
    QTest::newRow("left Ctrl") << quint32(XK_Control_L) << VK_CONTROL;
}

void TestX11Keyboard::virtualKeyOfPhysicalKey() {
    QFETCH(quint32, keysym);
    QFETCH(quint32, key);
    TX11Keyboard Keyboard(FConnection);
    // A keysym can sit on several keycodes; only the first is checked.
    const QList<xcb_keycode_t> Keycodes = FConnection->KeyMap().KeycodesOf(keysym);
    QVERIFY(!Keycodes.isEmpty());
    QCOMPARE(Keyboard.VirtualKeyOfScanCode(Keycodes.first()), key);
}

// The highest keycode is given ö and Ö, read back through a new connection, and the old mapping is
// written back before the check, so a failed check does not leave the layout changed.
void TestX11Keyboard::layoutKeyWithoutVirtualKey() {
    // Give the last keycode a letter of another layout, as a German keyboard has it.
    xcb_connection_t* Connection = FConnection->Handle();
    const xcb_keycode_t Keycode = xcb_get_setup(Connection)->max_keycode;
    xcb_get_keyboard_mapping_reply_t* Before = xcb_get_keyboard_mapping_reply(
        Connection, xcb_get_keyboard_mapping(Connection, Keycode, 1), nullptr);
    QVERIFY(Before);
    // The change has to use the server's keysyms-per-keycode width, which is why the old row is
    // saved at full width.
    const quint8 PerKeycode = Before->keysyms_per_keycode;
    const QList<xcb_keysym_t> Old(xcb_get_keyboard_mapping_keysyms(Before),
                                  xcb_get_keyboard_mapping_keysyms(Before) +
                                      xcb_get_keyboard_mapping_keysyms_length(Before));
    std::free(Before);
    // Every column is set to ö and column 1 to Ö, so no level of the key types a symbol that has a
    // virtual key.
    QList<xcb_keysym_t> Umlaut(PerKeycode, XK_odiaeresis);
    Umlaut[1] = XK_Odiaeresis;
    xcb_change_keyboard_mapping(Connection, 1, Keycode, PerKeycode, Umlaut.constData());
    xcb_flush(Connection);

    TX11Keyboard Keyboard(TX11Connection::Open()); // reads the changed layout
    const quint32 Key = Keyboard.VirtualKeyOfScanCode(Keycode);
    xcb_change_keyboard_mapping(Connection, 1, Keycode, PerKeycode, Old.constData());
    xcb_flush(Connection);
    // A keycode whose symbols have no virtual key maps to 0.
    QCOMPARE(Key, quint32(0));
}

QTEST_MAIN(TestX11Keyboard)
#include "test_x11_keyboard.moc"
