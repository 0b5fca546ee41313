// Pasting on a real X server with openbox: Ctrl+V into the helper window of the tests, the switch
// to a window that is behind or minimised, the release of modifiers xdotool holds, and the window
// queries the paste path relies on.
#include "X11TestSupport.h"
#include "input/HotkeyTypes.h"
#include "input/uHotkeys.h"
#include "input/uPaste.h"
#include "platform/Clock.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11GlobalHotkeys.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

void ReleaseAllModifiers() {
    RunXdotool(
        {"keyup", "Alt_L", "Control_L", "Control_R", "Shift_L", "Shift_R", "Super_L", "grave"});
}

} // namespace

class TestX11Paste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void sendCtrlVPastesClipboardText();
    void heldModifiersReleasedBeforePaste_data();
    void heldModifiersReleasedBeforePaste();
    void pasteWhileHotkeyStillHeld();
    void pasteToWindowBringsTargetForward_data();
    void pasteToWindowBringsTargetForward();
    void windowQueries();

private:
    std::shared_ptr<TX11Connection> FConnection;
    std::unique_ptr<TX11Keyboard> FKeyboard;
    std::unique_ptr<TX11WindowSystem> FWindows;
    TSystemClock FClock;
    std::unique_ptr<TPasteContext> FContext;
};

void TestX11Paste::initTestCase() {
    FConnection = TX11Connection::Open();
    if (!FConnection)
        QSKIP("no X server on $DISPLAY");
    FKeyboard = std::make_unique<TX11Keyboard>(FConnection);
    FWindows = std::make_unique<TX11WindowSystem>(FConnection);
    FContext.reset(new TPasteContext{*FKeyboard, *FWindows, FClock});
}

void TestX11Paste::init() {
    // A failed case may leave keys held; each case starts with none.
    ReleaseAllModifiers();
    for (quint32 Key : {VK_MENU, VK_CONTROL, VK_SHIFT, VK_LWIN, VK_RWIN})
        QVERIFY(!FKeyboard->IsKeyDown(Key));
}

void TestX11Paste::cleanupTestCase() {
    ReleaseAllModifiers();
}

void TestX11Paste::sendCtrlVPastesClipboardText() {
    TClipboardText Clip(QStringLiteral("pasted by Ctrl+V"));
    TTargetWindow Target(QStringLiteral("target"));
    QVERIFY(Target.Activate());

    SendCtrlV(*FContext);

    QTRY_COMPARE(Target.Text(), QStringLiteral("pasted by Ctrl+V"));
}

void TestX11Paste::heldModifiersReleasedBeforePaste_data() {
    QTest::addColumn<QStringList>("held"); // keysyms held down with xdotool
    QTest::addColumn<QList<quint32>>("keys");

    QTest::newRow("Alt") << QStringList{"Alt_L"} << QList<quint32>{VK_MENU};
    QTest::newRow("Shift") << QStringList{"Shift_L"} << QList<quint32>{VK_SHIFT};
    QTest::newRow("Ctrl and the Windows key")
        << QStringList{"Control_L", "Super_L"} << QList<quint32>{VK_CONTROL, VK_LWIN};
    QTest::newRow("right-hand Ctrl and Shift")
        << QStringList{"Control_R", "Shift_R"} << QList<quint32>{VK_CONTROL, VK_SHIFT};
}

void TestX11Paste::heldModifiersReleasedBeforePaste() {
    QFETCH(QStringList, held);
    QFETCH(QList<quint32>, keys);
    TClipboardText Clip(QStringLiteral("no modifier in the way"));
    TTargetWindow Target(QStringLiteral("target"));
    QVERIFY(Target.Activate());
    QVERIFY(RunXdotool(QStringList{"keydown"} + held));
    for (quint32 Key : keys)
        QVERIFY(FKeyboard->IsKeyDown(Key));

    PasteToActiveWindow(*FContext);

    for (quint32 Key : keys)
        QVERIFY(!FKeyboard->IsKeyDown(Key));
    // With Alt, Shift or the Windows key still down the field would not take Ctrl+V as a paste.
    QTRY_COMPARE(Target.Text(), QStringLiteral("no modifier in the way"));
}

void TestX11Paste::pasteWhileHotkeyStillHeld() {
    TClipboardText Clip(QStringLiteral("hotkey still held"));
    TTargetWindow Target(QStringLiteral("target"));
    QVERIFY(Target.Activate());
    THotkeyManager Manager(new TX11GlobalHotkeys(FConnection));
    QVERIFY(Manager.RegisterHotkey(PasteLatestHotkeyId, MOD_CONTROL, VK_OEM_3));
    QSignalSpy Spy(&Manager, &THotkeyManager::OnHotkey);

    // The user is slow to let go: the paste comes while the whole combination is down.
    QVERIFY(RunXdotool({"keydown", "ctrl+grave"}));
    QTRY_COMPARE(Spy.count(), 1);
    PasteToActiveWindow(*FContext);
    RunXdotool({"keyup", "grave"});

    QTRY_COMPARE(Target.Text(), QStringLiteral("hotkey still held"));
}

void TestX11Paste::pasteToWindowBringsTargetForward_data() {
    QTest::addColumn<bool>("minimized"); // else only covered by another window

    QTest::newRow("behind another window") << false;
    QTest::newRow("minimised") << true;
}

void TestX11Paste::pasteToWindowBringsTargetForward() {
    QFETCH(bool, minimized);
    TClipboardText Clip(QStringLiteral("into the window behind"));
    TTargetWindow Target(QStringLiteral("target"));
    QVERIFY(Target.Activate());
    TTargetWindow Front(QStringLiteral("front"));
    QVERIFY(Front.Activate());
    if (minimized) {
        QVERIFY(Target.Minimize());
        // The window manager sets the state a moment after the window goes out of sight.
        QTRY_VERIFY(FWindows->IsWindowMinimized(Target.Id()));
    }
    QCOMPARE(FWindows->ActiveWindow(), Front.Id());

    PasteToWindow(*FContext, Target.Id());

    QCOMPARE(FWindows->ActiveWindow(), Target.Id());
    QVERIFY(!FWindows->IsWindowMinimized(Target.Id()));
    QTRY_COMPARE(Target.Text(), QStringLiteral("into the window behind"));
    QCOMPARE(Front.Text(), QString());
}

void TestX11Paste::windowQueries() {
    TTargetWindow Lower(QStringLiteral("lower"));
    QVERIFY(Lower.Activate());
    TTargetWindow Upper(QStringLiteral("upper"));
    QVERIFY(Upper.Activate());

    QCOMPARE(FWindows->ActiveWindow(), Upper.Id());
    QVERIFY(FWindows->WindowExists(Lower.Id()));
    QVERIFY(FWindows->IsWindowVisible(Lower.Id()));
    QVERIFY(!FWindows->IsWindowMinimized(Lower.Id()));
    QCOMPARE(FWindows->WindowAbove(Lower.Id()), Upper.Id());
    QCOMPARE(FWindows->WindowAbove(Upper.Id()), TWindowId(0));

    // A minimised window still counts as shown, and stays in the stacking order.
    QVERIFY(Upper.Minimize());
    QTRY_VERIFY(FWindows->IsWindowMinimized(Upper.Id()));
    QVERIFY(FWindows->IsWindowVisible(Upper.Id()));

    FWindows->ActivateWindow(Lower.Id());
    QTRY_COMPARE(FWindows->ActiveWindow(), Lower.Id());

    const TWindowId Closed = Upper.Id();
    Upper.Close();
    QTRY_VERIFY(!FWindows->WindowExists(Closed));
    QVERIFY(!FWindows->IsWindowVisible(Closed));
    QCOMPARE(FWindows->WindowAbove(Closed), TWindowId(0));
    QVERIFY(!FWindows->WindowExists(0));
}

QTEST_MAIN(TestX11Paste)
#include "test_x11_paste.moc"
