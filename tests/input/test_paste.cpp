// The paste keystrokes and the switch to the target window, on the fake keyboard, windows and
// clock: which key events go out, in which batches, and after which waits.
#include "input/HotkeyTypes.h"
#include "input/uPaste.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeKeyboard.h"
#include "platform/fake/FakeWindowSystem.h"

#include <QTest>
#include <optional>

using TSentBatch = TFakeKeyboard::TSentBatch;
using TRequest = TFakeWindowSystem::TRequest;
using TKeyList = QList<quint32>;

namespace {

// Used as the activation delay for the fake window system, so an activation request takes effect
// at once.
constexpr quint32 NoDelay = 0;
// ~quint32(0) is the largest quint32, so it cannot be mistaken for a real duration; each test
// turns it into std::nullopt before it reaches the fakes.
constexpr quint32 Never = ~quint32(0); // in tables: held for good, or never activated

// The one batch a paste is expected to send: Ctrl down, V down, V up, Ctrl up, with KeyUp false
// meaning a press, so V is pressed and released while Ctrl is down.
const QList<TKeyEvent> CtrlV = {
    {VK_CONTROL, false}, {VK_V, false}, {VK_V, true}, {VK_CONTROL, true}};

// Builds the expected key-up events in the order given, for example {VK_CONTROL, VK_LWIN} gives
// two key-ups in that order; an empty list gives an empty list.
QList<TKeyEvent> KeyUps(const TKeyList& AKeys) {
    QList<TKeyEvent> Events;
    for (quint32 Key : AKeys)
        Events.append(TKeyEvent{Key, true});
    return Events;
}

// Members are built in declaration order, so the clock exists before the keyboard and window
// system are given it, and the context is built last from all three; because all of them share one
// clock, every At value in batches and requests is on one timeline.
struct TPasteFixture {
    TFakeClock Clock;
    TFakeKeyboard Keyboard{Clock};
    TFakeWindowSystem Windows{Clock};
    TPasteContext Context{Keyboard, Windows, Clock};
};

} // namespace

namespace QTest {
// QTest calls these specialisations to print both sides when a QCOMPARE fails, and it frees the
// qstrdup buffer itself; a key is printed in hex followed by "up" or "down".
template <> char* toString(const TKeyEvent& AEvent) {
    return qstrdup(
        QByteArray::number(AEvent.VirtualKey, 16).append(AEvent.KeyUp ? " up" : " down"));
}
// A batch prints its tick and then each event as a hex key with "v" for down and "^" for up, for
// example "at 20: 11v".
template <> char* toString(const TSentBatch& ABatch) {
    QByteArray Text = "at " + QByteArray::number(ABatch.At) + ":";
    for (const TKeyEvent& Event : ABatch.Events)
        Text += " " + QByteArray::number(Event.VirtualKey, 16) + (Event.KeyUp ? "^" : "v");
    return qstrdup(Text);
}
// A request prints as its kind, the window id in decimal and the tick it was made at.
template <> char* toString(const TRequest& ARequest) {
    return qstrdup(
        QByteArray(ARequest.Kind == TFakeWindowSystem::rkRestore ? "restore " : "activate ") +
        QByteArray::number(quint64(ARequest.Window)) + " at " + QByteArray::number(ARequest.At));
}
} // namespace QTest

class TestPaste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void releaseHeldModifiers_data();
    void releaseHeldModifiers();
    void queueKeyUpIfDownKeepsWithinCapacity();
    void waitForModifiersReleased_data();
    void waitForModifiersReleased();
    void sendCtrlV_data();
    void sendCtrlV();
    void pasteToWindow_data();
    void pasteToWindow();
};

// Whatever order the keys are held in, the release order is always Alt, Ctrl, Shift, left Windows,
// right Windows, and any key that is not one of these five is never released.
void TestPaste::releaseHeldModifiers_data() {
    QTest::addColumn<TKeyList>("held");
    QTest::addColumn<TKeyList>("released");

    QTest::newRow("nothing held: no batch") << TKeyList{} << TKeyList{};
    QTest::newRow("Alt") << TKeyList{VK_MENU} << TKeyList{VK_MENU};
    QTest::newRow("Shift and Ctrl, in fixed order")
        << TKeyList{VK_SHIFT, VK_CONTROL} << TKeyList{VK_CONTROL, VK_SHIFT};
    QTest::newRow("all five") << TKeyList{VK_RWIN, VK_LWIN, VK_SHIFT, VK_CONTROL, VK_MENU}
                              << TKeyList{VK_MENU, VK_CONTROL, VK_SHIFT, VK_LWIN, VK_RWIN};
    QTest::newRow("other keys left alone")
        << TKeyList{VK_V, VK_OEM_3, VK_RWIN} << TKeyList{VK_RWIN};
}

// An empty expected list means no batch is sent at all; otherwise all key-ups must arrive in
// exactly one batch.
void TestPaste::releaseHeldModifiers() {
    QFETCH(TKeyList, held);
    QFETCH(TKeyList, released);
    TPasteFixture F;
    for (quint32 Key : held)
        F.Keyboard.HoldKey(Key);

    ReleaseHeldModifiers(F.Keyboard);

    if (released.isEmpty()) {
        QVERIFY(F.Keyboard.SentBatches().isEmpty());
        return;
    }
    QCOMPARE(F.Keyboard.SentBatches().size(), 1);
    QCOMPARE(F.Keyboard.SentBatches().first().Events, KeyUps(released));
}

// With capacity 2 the trace is: Ctrl is not held, so Count stays 0; Alt and Shift bring it to 2; a
// further Shift finds the array full and leaves both Count and the array unchanged; nothing is
// sent, because the function only queues.
void TestPaste::queueKeyUpIfDownKeepsWithinCapacity() {
    TPasteFixture F;
    F.Keyboard.HoldKey(VK_MENU);
    F.Keyboard.HoldKey(VK_SHIFT);
    TKeyEvent Batch[2];
    int Count = 0;

    QueueKeyUpIfDown(F.Keyboard, VK_CONTROL, Batch, 2, Count); // not down
    QCOMPARE(Count, 0);
    QueueKeyUpIfDown(F.Keyboard, VK_MENU, Batch, 2, Count);
    QueueKeyUpIfDown(F.Keyboard, VK_SHIFT, Batch, 2, Count);
    QCOMPARE(Count, 2);
    QueueKeyUpIfDown(F.Keyboard, VK_SHIFT, Batch, 2, Count); // full
    QCOMPARE(Count, 2);
    QCOMPARE(Batch[0], (TKeyEvent{VK_MENU, true}));
    QCOMPARE(Batch[1], (TKeyEvent{VK_SHIFT, true}));
    QVERIFY(F.Keyboard.SentBatches().isEmpty());
}

// returnsAt is the clock tick when the wait returns, with a 300 ms time-out: a key that stays down
// returns at 300, and a key released at 55 ms is only noticed at the next poll, at 60.
void TestPaste::waitForModifiersReleased_data() {
    QTest::addColumn<quint32>("key");
    QTest::addColumn<quint32>("heldForMs");
    QTest::addColumn<quint32>("returnsAt");

    QTest::newRow("nothing held: at once") << quint32(0) << quint32(0) << quint32(0);
    QTest::newRow("Ctrl stays down: time-out") << VK_CONTROL << Never << quint32(300);
    QTest::newRow("Shift up after 100 ms") << VK_SHIFT << quint32(100) << quint32(100);
    QTest::newRow("right Windows key up between polls") << VK_RWIN << quint32(55) << quint32(60);
    QTest::newRow("up just before the time-out") << VK_LWIN << quint32(290) << quint32(290);
    QTest::newRow("other key held: at once") << VK_OEM_3 << Never << quint32(0);
}

// A key of 0 means nothing is held; Never becomes std::nullopt, a key that is never released.
void TestPaste::waitForModifiersReleased() {
    QFETCH(quint32, key);
    QFETCH(quint32, heldForMs);
    QFETCH(quint32, returnsAt);
    TPasteFixture F;
    if (key != 0)
        F.Keyboard.HoldKey(key, heldForMs == Never ? std::nullopt : std::optional(heldForMs));

    // The clock is the fake, so TickCount after the call shows how long the wait lasted.
    WaitForModifiersReleased(F.Keyboard, F.Clock, 300);

    QCOMPARE(F.Clock.TickCount(), returnsAt);
    // Waiting only watches the key state and must send no key events.
    QVERIFY(F.Keyboard.SentBatches().isEmpty());
}

// Held modifiers are released in one batch at tick 0 and Ctrl+V follows at 20; with nothing held
// only the Ctrl+V batch is sent, still at 20, so the 20 ms pause comes either way.
void TestPaste::sendCtrlV_data() {
    QTest::addColumn<TKeyList>("held");
    QTest::addColumn<QList<TSentBatch>>("batches");

    QTest::newRow("nothing held") << TKeyList{} << QList<TSentBatch>{{20, CtrlV}};
    QTest::newRow("Alt held from the hotkey")
        << TKeyList{VK_MENU} << QList<TSentBatch>{{0, KeyUps({VK_MENU})}, {20, CtrlV}};
    // The keys are held as left Windows then Ctrl, but they are released in the fixed order, Ctrl
    // first.
    QTest::newRow("Ctrl and Windows key held")
        << TKeyList{VK_LWIN, VK_CONTROL}
        << QList<TSentBatch>{{0, KeyUps({VK_CONTROL, VK_LWIN})}, {20, CtrlV}};
}

void TestPaste::sendCtrlV() {
    QFETCH(TKeyList, held);
    QFETCH(QList<TSentBatch>, batches);
    TPasteFixture F;
    for (quint32 Key : held)
        F.Keyboard.HoldKey(Key);

    // The keys are sent to whatever has the focus: no window request may be made, and every held
    // modifier must be up afterwards.
    SendCtrlV(F.Context);

    QCOMPARE(F.Keyboard.SentBatches(), batches);
    QVERIFY(F.Windows.Requests().isEmpty());
    for (quint32 Key : held)
        QVERIFY(!F.Keyboard.IsKeyDown(Key));
}

// Traced with the timings in the comment below: at once gives 40 + 20 = 60; an activation after
// 200 ms passes the 40 ms minimum, so 200 + 20 = 220; an activation that never comes stops at the
// 500 ms cap, so 500 + 20 = 520; a missing target skips the switch, so only the 20 ms remains.
void TestPaste::pasteToWindow_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<quint32>("activationDelayMs");
    QTest::addColumn<QList<TRequest>>("requests");
    QTest::addColumn<quint32>("keysAt");
    QTest::addColumn<bool>("targetActive");

    // Must match Target in pasteToWindow, because the requests are compared including the window
    // id.
    constexpr TWindowId T = 0x4200007; // the target
    using R = QList<TRequest>;
    // At is 0 in both requests: the restore and the activation are made before any wait.
    const TRequest Restore{TFakeWindowSystem::rkRestore, T, 0};
    const TRequest Activate{TFakeWindowSystem::rkActivate, T, 0};

    // After the switch: at least 40 ms, then until active, at most 500 ms; then 20 ms.
    QTest::newRow("switch at once")
        << true << false << NoDelay << R{Activate} << quint32(60) << true;
    QTest::newRow("minimised target restored first")
        << true << true << NoDelay << R{Restore, Activate} << quint32(60) << true;
    QTest::newRow("slow switch is waited for")
        << true << false << quint32(200) << R{Activate} << quint32(220) << true;
    QTest::newRow("switch never happens: keys anyway")
        << true << true << Never << R{Restore, Activate} << quint32(520) << false;
    QTest::newRow("target gone: keys to the focus")
        << false << false << NoDelay << R{} << quint32(20) << false;
}

// Another window is made active first, so the paste has to switch; the Never row also shows that a
// minimised target gets restored even when activation never takes effect.
void TestPaste::pasteToWindow() {
    QFETCH(bool, exists);
    QFETCH(bool, minimized);
    QFETCH(quint32, activationDelayMs);
    QFETCH(QList<TRequest>, requests);
    QFETCH(quint32, keysAt);
    QFETCH(bool, targetActive);
    constexpr TWindowId Target = 0x4200007;
    constexpr TWindowId Other = 0x4400003;
    TPasteFixture F;
    if (exists)
        F.Windows.AddWindow(Target, true, minimized);
    F.Windows.AddWindow(Other);
    F.Windows.SetActiveWindow(Other);
    F.Windows.SetActivationDelay(activationDelayMs == Never ? std::nullopt
                                                            : std::optional(activationDelayMs));

    PasteToWindow(F.Context, Target);

    QCOMPARE(F.Windows.Requests(), requests);
    QCOMPARE(F.Keyboard.SentBatches(), (QList<TSentBatch>{{keysAt, CtrlV}}));
    QCOMPARE(F.Windows.ActiveWindow() == Target, targetActive);
    if (exists)
        QVERIFY(!F.Windows.IsWindowMinimized(Target));
}

QTEST_GUILESS_MAIN(TestPaste)
#include "test_paste.moc"
