// Global hotkeys on a real X server: presses from xdotool reach the hotkey manager once, with the
// lock keys on or off and while a key is held; grabs another client holds are refused and grabs
// given up are free for others.
#include "X11TestSupport.h"
#include "input/HotkeyTypes.h"
#include "input/uHotkeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11GlobalHotkeys.h"

#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>

namespace {

// Virtual-key numbers for the function keys, numbered like the VK_ constants, for example 0x74 for
// F5, as test_x11_keyboard also maps it.
constexpr quint32 VK_F5 = 0x74;
constexpr quint32 VK_F6 = 0x75;
constexpr quint32 VK_F8 = 0x77;
constexpr quint32 VK_F9 = 0x78;
constexpr quint32 VK_F10 = 0x79;
constexpr quint32 VK_F11 = 0x7A;

// X modifier masks as the grabbing client passes them.
constexpr int ShiftMask = 1, LockMask = 2, ControlMask = 4, Mod2Mask = 16;

// The modifier and lock state the server reports now.
quint16 ModifierState(TX11Connection& AConnection) {
    // The pointer query's mask carries the current modifier and lock bits; if the reply fails, 0
    // is returned, and the reply has to be released with std::free.
    quint16 State = 0;
    if (xcb_query_pointer_reply_t* Reply = xcb_query_pointer_reply(
            AConnection.Handle(), xcb_query_pointer(AConnection.Handle(), AConnection.Root()),
            nullptr)) {
        State = Reply->mask;
        std::free(Reply);
    }
    return State;
}

// Switches lock keys on for its lifetime.
class TLocksOn {
public:
    // Pressing each lock key switches it on only if it was off and the destructor presses it
    // again, so the tests check the real state with ModifierState rather than relying on this.
    explicit TLocksOn(const QStringList& AKeys) : FKeys(AKeys) { Toggle(); }
    ~TLocksOn() { Toggle(); }

private:
    void Toggle() {
        for (const QString& Key : FKeys)
            RunXdotool({QStringLiteral("key"), Key});
    }
    QStringList FKeys;
};

} // namespace

class TestX11Hotkeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pressRaisesOneEvent_data();
    void pressRaisesOneEvent();
    void heldKeyRaisesOneEvent_data();
    void heldKeyRaisesOneEvent();
    void combinationHeldElsewhereIsRefused_data();
    void combinationHeldElsewhereIsRefused();
    void givenUpCombinationIsFreeForOthers_data();
    void givenUpCombinationIsFreeForOthers();
    void secondIdForTheSameCombinationIsRefused();

private:
    std::shared_ptr<TX11Connection> FConnection;
};

// Every case shares this one connection; with no server, the whole test case is skipped.
void TestX11Hotkeys::initTestCase() {
    FConnection = TX11Connection::Open();
    if (!FConnection)
        QSKIP("no X server on $DISPLAY");
}

void TestX11Hotkeys::pressRaisesOneEvent_data() {
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<quint32>("key");
    QTest::addColumn<QString>("keys"); // as xdotool names them
    QTest::addColumn<QStringList>("locks");

    QTest::newRow("Ctrl+`") << MOD_CONTROL << VK_OEM_3 << "ctrl+grave" << QStringList{};
    QTest::newRow("Ctrl+` with Num Lock")
        << MOD_CONTROL << VK_OEM_3 << "ctrl+grave" << QStringList{"Num_Lock"};
    QTest::newRow("Shift+Ctrl+Z with Caps Lock")
        << (MOD_CONTROL | MOD_SHIFT) << VK_Z << "shift+ctrl+z" << QStringList{"Caps_Lock"};
    QTest::newRow("Alt+F5 with both locks")
        << MOD_ALT << VK_F5 << "alt+F5" << QStringList{"Num_Lock", "Caps_Lock"};
    QTest::newRow("Windows key+F8") << MOD_WIN << VK_F8 << "super+F8" << QStringList{};
}

void TestX11Hotkeys::pressRaisesOneEvent() {
    QFETCH(quint32, modifiers);
    QFETCH(quint32, key);
    QFETCH(QString, keys);
    QFETCH(QStringList, locks);
    THotkeyManager Manager(new TX11GlobalHotkeys(FConnection));
    QVERIFY(Manager.RegisterHotkey(1001, modifiers, key));
    QSignalSpy Spy(&Manager, &THotkeyManager::OnHotkey);
    // The locks are switched on after registering, so the event only arrives if the registration
    // also grabbed the lock variants of the combination.
    TLocksOn Locks(locks);
    const quint16 State = ModifierState(*FConnection);
    // Caps Lock is seen as LockMask and Num Lock as Mod2Mask, the variants the grab has to cover.
    QCOMPARE(bool(State & LockMask), locks.contains("Caps_Lock"));
    QCOMPARE(bool(State & Mod2Mask), locks.contains("Num_Lock"));

    QVERIFY(RunXdotool({"key", keys}));

    // QTRY_COMPARE waits until the first event arrives; the fixed 200 ms wait that follows gives a
    // second, unwanted event time to show up.
    QTRY_COMPARE(Spy.count(), 1);
    QTest::qWait(200);
    QCOMPARE(Spy.count(), 1);
    QCOMPARE(Spy.first().first().toInt(), 1001);
}

void TestX11Hotkeys::heldKeyRaisesOneEvent_data() {
    QTest::addColumn<bool>("noRepeat");

    QTest::newRow("one event, as asked") << true;
    // Shows that the server does repeat the held key, so the single event above is the filter's.
    QTest::newRow("repeats when asked for") << false;
}

void TestX11Hotkeys::heldKeyRaisesOneEvent() {
    QFETCH(bool, noRepeat);
    TX11GlobalHotkeys Hotkeys(FConnection);
    // MOD_NOREPEAT is only asked for in the first row; the second row shows that without it the
    // server's auto-repeat yields several events.
    QVERIFY(Hotkeys.RegisterHotkey(6, MOD_CONTROL | (noRepeat ? MOD_NOREPEAT : 0), VK_F6));
    QSignalSpy Spy(&Hotkeys, &TX11GlobalHotkeys::HotkeyMessage);

    QVERIFY(RunXdotool({"keydown", "ctrl+F6"}));
    // The key stays down well past the repeat delay, so repeats would have been seen.
    QTest::qWait(1500); // well past the server's repeat delay
    QVERIFY(RunXdotool({"keyup", "F6"}));
    QVERIFY(RunXdotool({"keyup", "ctrl"}));
    QTest::qWait(200);

    if (!noRepeat) {
        QVERIFY2(Spy.count() > 1, qPrintable(QString::number(Spy.count())));
        return;
    }
    QCOMPARE(Spy.count(), 1);
    QCOMPARE(Spy.first().at(0).toInt(), 6);
    // The signal carries the id, the modifiers as registered including MOD_NOREPEAT, and the key.
    QCOMPARE(Spy.first().at(1).toUInt(), MOD_CONTROL | MOD_NOREPEAT);
    QCOMPARE(Spy.first().at(2).toUInt(), VK_F6);
    // Once the key is up, the next press counts again.
    QVERIFY(RunXdotool({"key", "ctrl+F6"}));
    QTRY_COMPARE(Spy.count(), 2);
}

// Each row is the set of X modifier masks another client grabs F9 with; a clash with any one lock
// variant is enough to refuse the hotkey.
void TestX11Hotkeys::combinationHeldElsewhereIsRefused_data() {
    QTest::addColumn<QList<int>>("heldMasks");

    QTest::newRow("plain") << QList<int>{ControlMask};
    QTest::newRow("only with Num Lock") << QList<int>{ControlMask | Mod2Mask};
    QTest::newRow("only with Caps Lock and Num Lock")
        << QList<int>{ControlMask | LockMask | Mod2Mask};
}

void TestX11Hotkeys::combinationHeldElsewhereIsRefused() {
    QFETCH(QList<int>, heldMasks);
    THotkeyManager Manager(new TX11GlobalHotkeys(FConnection));
    QVERIFY(Manager.RegisterHotkey(9, MOD_CONTROL, VK_OEM_3));
    {
        TKeyGrabber Other(QStringLiteral("F9"), heldMasks);
        QVERIFY(Other.Grabbed());

        // Registering id 9 again with Ctrl+F9 fails while F9 is held elsewhere, and the checks
        // below show that id 9 is then gone completely, so HotkeyCombo returns 0.
        QVERIFY(!Manager.RegisterHotkey(9, MOD_CONTROL, VK_F9));

        QVERIFY(!Manager.RegisteredIds().contains(9));
        QCOMPARE(Manager.HotkeyCombo(9), quint32(0));
    }
    // Nothing of the refused registration stays grabbed, and the old combination is given up.
    TKeyGrabber AllVariants(QStringLiteral("F9"),
                            {ControlMask, ControlMask | LockMask, ControlMask | Mod2Mask,
                             ControlMask | LockMask | Mod2Mask});
    // Grabbing all four variants of Ctrl+F9 only succeeds if the refused registration released
    // every variant it managed to grab before the clash.
    QVERIFY(AllVariants.Grabbed());
    TKeyGrabber OldCombination(QStringLiteral("grave"), {ControlMask});
    QVERIFY(OldCombination.Grabbed());
}

void TestX11Hotkeys::givenUpCombinationIsFreeForOthers_data() {
    QTest::addColumn<QString>("how");

    QTest::newRow("UnregisterHotkey") << "UnregisterHotkey";
    QTest::newRow("UnregisterAll") << "UnregisterAll";
    QTest::newRow("manager destroyed") << "destroyed";
}

void TestX11Hotkeys::givenUpCombinationIsFreeForOthers() {
    QFETCH(QString, how);
    auto Manager = std::make_unique<THotkeyManager>(new TX11GlobalHotkeys(FConnection));
    QVERIFY(Manager->RegisterHotkey(10, MOD_CONTROL, VK_F10));
    QVERIFY(Manager->RegisterHotkey(11, MOD_SHIFT | MOD_ALT, VK_F11));
    // A grab of Ctrl with Num Lock being refused shows that the manager holds the lock variants as
    // well as plain Ctrl.
    QVERIFY(TKeyGrabber(QStringLiteral("F10"), {ControlMask | Mod2Mask}).Refused());

    if (how == "UnregisterHotkey")
        Manager->UnregisterHotkey(10);
    else if (how == "UnregisterAll")
        Manager->UnregisterAll();
    else
        Manager.reset();

    TKeyGrabber Other(QStringLiteral("F10"),
                      {ControlMask, ControlMask | LockMask, ControlMask | Mod2Mask,
                       ControlMask | LockMask | Mod2Mask});
    QVERIFY(Other.Grabbed());
    // Only after UnregisterHotkey is id 11 still registered; after UnregisterAll no ids remain;
    // after reset Manager is null and there is nothing left to check.
    if (how == "UnregisterHotkey") {
        // The other id keeps working.
        QSignalSpy Spy(Manager.get(), &THotkeyManager::OnHotkey);
        QVERIFY(RunXdotool({"key", "shift+alt+F11"}));
        QTRY_COMPARE(Spy.count(), 1);
        QCOMPARE(Spy.first().first().toInt(), 11);
    } else if (Manager) {
        QVERIFY(Manager->RegisteredIds().isEmpty());
    }
}

void TestX11Hotkeys::secondIdForTheSameCombinationIsRefused() {
    THotkeyManager Manager(new TX11GlobalHotkeys(FConnection));
    QVERIFY(Manager.RegisterHotkey(PasteLatestHotkeyId, MOD_CONTROL, VK_OEM_3));

    // The second id is refused because the combination is already taken; unregistering the refused
    // id must not release the first id's grab, which the event arriving for PasteLatestHotkeyId
    // confirms.
    QVERIFY(!Manager.RegisterHotkey(1003, MOD_CONTROL, VK_OEM_3));
    Manager.UnregisterHotkey(1003);

    QCOMPARE(Manager.RegisteredIds(), QList<int>{PasteLatestHotkeyId});
    QSignalSpy Spy(&Manager, &THotkeyManager::OnHotkey);
    QVERIFY(RunXdotool({"key", "ctrl+grave"}));
    QTRY_COMPARE(Spy.count(), 1);
    QCOMPARE(Spy.first().first().toInt(), PasteLatestHotkeyId);
}

QTEST_MAIN(TestX11Hotkeys)
#include "test_x11_hotkeys.moc"
