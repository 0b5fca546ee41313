// The hotkey manager on the fake hotkey service: registration, replacement and refusal, the
// invariant between its two collections and the system, and the ids its event reports.
#include "input/HotkeyTypes.h"
#include "input/uHotkeys.h"
#include "platform/fake/FakeGlobalHotkeys.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

constexpr quint32 VK_B = 0x42;
constexpr quint32 VK_F5 = 0x74;

// A manager with the fake service it owns.
struct TManagerFixture {
    // Kept as a raw pointer so tests can drive and inspect the fake. It is declared before Manager
    // because members are initialised in declaration order, so the pointer is set when Manager is
    // constructed.
    TFakeGlobalHotkeys* Hotkeys = new TFakeGlobalHotkeys;
    THotkeyManager Manager{Hotkeys};
};

// The manager's collections agree with each other and with what the service holds.
void VerifyInvariant(const TManagerFixture& AFixture) {
    // The ids in registration order; duplicates are checked on a sorted copy.
    const QList<int>& Ids = AFixture.Manager.RegisteredIds();
    QList<int> Sorted = Ids;
    std::sort(Sorted.begin(), Sorted.end());
    QVERIFY(std::adjacent_find(Sorted.cbegin(), Sorted.cend()) == Sorted.cend());
    // The keys are compared with the sorted ids, so this check relies on the service returning its
    // keys in ascending order.
    QCOMPARE(AFixture.Hotkeys->Registrations().keys(), Sorted);
    for (int Id : Ids) {
        const auto Registration = AFixture.Hotkeys->Registrations().value(Id);
        // The service holds modifiers with MOD_NOREPEAT added. Masking it off must give exactly
        // the combo the manager reports.
        QCOMPARE(AFixture.Manager.HotkeyCombo(Id),
                 MakeHotkeyCombo(Registration.Modifiers & ~MOD_NOREPEAT, Registration.VirtualKey));
    }
}

} // namespace

class TestHotkeyManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registrationAsksForNoRepeatButStoresWithout();
    void keyZeroKeepsExistingRegistration();
    void reRegistrationReplacesCombination();
    void refusedReRegistrationLeavesIdAbsent_data();
    void refusedReRegistrationLeavesIdAbsent();
    void withoutServiceNothingRegisters_data();
    void withoutServiceNothingRegisters();
    void unregisterReleasesAtTheSystem();
    void unregisterAllOnEmptyManager();
    void registerDefaults();
    void hotkeyMessageReportsId_data();
    void hotkeyMessageReportsId();
    void messagesWithoutHandlerAreConsumed();
};

void TestHotkeyManager::registrationAsksForNoRepeatButStoresWithout() {
    TManagerFixture F;

    // 1005 is an arbitrary id; any int the caller picks is used as given.
    QVERIFY(F.Manager.RegisterHotkey(1005, MOD_CONTROL | MOD_ALT, VK_B));

    QCOMPARE(F.Manager.RegisteredIds(), QList<int>{1005});
    // VK_B (0x42) sits in the high word and the modifier bits in the low word, with no no-repeat
    // bit in the stored combo.
    QCOMPARE(F.Manager.HotkeyCombo(1005), quint32(0x00420003));
    QCOMPARE(F.Hotkeys->Registrations().value(1005).Modifiers,
             MOD_CONTROL | MOD_ALT | MOD_NOREPEAT);
    VerifyInvariant(F);
}

void TestHotkeyManager::keyZeroKeepsExistingRegistration() {
    TManagerFixture F;
    QVERIFY(F.Manager.RegisterHotkey(7, MOD_CONTROL, VK_B));

    // Key 0 is refused, and the earlier Ctrl+B under id 7 must survive unchanged and keep firing.
    QVERIFY(!F.Manager.RegisterHotkey(7, MOD_CONTROL | MOD_SHIFT, 0));

    QCOMPARE(F.Manager.RegisteredIds(), QList<int>{7});
    QCOMPARE(F.Manager.HotkeyCombo(7), MakeHotkeyCombo(MOD_CONTROL, VK_B));
    QSignalSpy Spy(&F.Manager, &THotkeyManager::OnHotkey);
    QVERIFY(F.Hotkeys->Press(MOD_CONTROL, VK_B));
    QCOMPARE(Spy.count(), 1);
    QCOMPARE(Spy.first().first().toInt(), 7);
    VerifyInvariant(F);
}

void TestHotkeyManager::reRegistrationReplacesCombination() {
    TManagerFixture F;
    QVERIFY(F.Manager.RegisterHotkey(3, MOD_CONTROL, VK_B));
    QVERIFY(F.Manager.RegisterHotkey(4, MOD_CONTROL, VK_F5));

    // Re-registering id 3 releases Ctrl+B at the service before taking Alt+B.
    QVERIFY(F.Manager.RegisterHotkey(3, MOD_ALT, VK_B));

    // The id appears once, moved behind the ids registered since.
    QCOMPARE(F.Manager.RegisteredIds(), (QList<int>{4, 3}));
    QCOMPARE(F.Manager.HotkeyCombo(3), MakeHotkeyCombo(MOD_ALT, VK_B));
    // Press returns false because the service no longer has the old combination.
    QVERIFY(!F.Hotkeys->Press(MOD_CONTROL, VK_B));
    QSignalSpy Spy(&F.Manager, &THotkeyManager::OnHotkey);
    QVERIFY(F.Hotkeys->Press(MOD_ALT, VK_B));
    QCOMPARE(Spy.count(), 1);
    QCOMPARE(Spy.first().first().toInt(), 3);
    VerifyInvariant(F);
}

void TestHotkeyManager::refusedReRegistrationLeavesIdAbsent_data() {
    QTest::addColumn<bool>("heldElsewhere"); // another program holds the new combination
    QTest::addColumn<int>("otherId");        // 0, or an id of ours that holds it

    // Both ways of being refused must end with id 5 holding nothing.
    QTest::newRow("held by another program") << true << 0;
    QTest::newRow("held under another id") << false << 9;
}

void TestHotkeyManager::refusedReRegistrationLeavesIdAbsent() {
    QFETCH(bool, heldElsewhere);
    QFETCH(int, otherId);
    TManagerFixture F;
    QVERIFY(F.Manager.RegisterHotkey(5, MOD_CONTROL, VK_B));
    if (heldElsewhere)
        F.Hotkeys->Refuse(MOD_SHIFT, VK_F5);
    if (otherId != 0)
        QVERIFY(F.Manager.RegisterHotkey(otherId, MOD_SHIFT, VK_F5));

    // Refused either by the service or because id 9 already holds Shift+F5.
    QVERIFY(!F.Manager.RegisterHotkey(5, MOD_SHIFT, VK_F5));

    QVERIFY(!F.Manager.RegisteredIds().contains(5));
    QCOMPARE(F.Manager.HotkeyCombo(5), quint32(0));
    // Its old combination is given up as well.
    QVERIFY(!F.Hotkeys->Press(MOD_CONTROL, VK_B));
    // Only the other id's registration remains.
    QCOMPARE(F.Manager.RegisteredIds(), otherId != 0 ? QList<int>{otherId} : QList<int>{});
    VerifyInvariant(F);
}

void TestHotkeyManager::withoutServiceNothingRegisters_data() {
    QTest::addColumn<bool>("hasService");

    QTest::newRow("no service") << false;
    QTest::newRow("service without a connection") << true;
}

// With a null service, or one that is not ready, every call must be a harmless no-op.
void TestHotkeyManager::withoutServiceNothingRegisters() {
    QFETCH(bool, hasService);
    TFakeGlobalHotkeys* Hotkeys = nullptr;
    if (hasService) {
        Hotkeys = new TFakeGlobalHotkeys;
        Hotkeys->SetReady(false);
    }
    // The manager gets the fake, or nullptr in the first row.
    THotkeyManager Manager(Hotkeys);

    QVERIFY(!Manager.RegisterHotkey(1, MOD_CONTROL, VK_B));
    Manager.RegisterDefaults();

    QVERIFY(Manager.RegisteredIds().isEmpty());
    QCOMPARE(Manager.HotkeyCombo(1), quint32(0));
    Manager.UnregisterHotkey(1);
    Manager.UnregisterAll();
}

void TestHotkeyManager::unregisterReleasesAtTheSystem() {
    TManagerFixture F;
    QVERIFY(F.Manager.RegisterHotkey(1, MOD_CONTROL, VK_B));
    QVERIFY(F.Manager.RegisterHotkey(1001, MOD_ALT, VK_B));
    QVERIFY(F.Manager.RegisterHotkey(1002, MOD_SHIFT, VK_B));

    F.Manager.UnregisterHotkey(1001);
    // An id that was never registered changes nothing.
    F.Manager.UnregisterHotkey(4711); // unknown: harmless

    // Removing one id keeps the order of the rest.
    QCOMPARE(F.Manager.RegisteredIds(), (QList<int>{1, 1002}));
    QVERIFY(!F.Hotkeys->Press(MOD_ALT, VK_B));
    VerifyInvariant(F);

    F.Manager.UnregisterAll();

    QVERIFY(F.Manager.RegisteredIds().isEmpty());
    // UnregisterAll must release every combination at the service, not only clear the manager's
    // lists.
    QVERIFY(F.Hotkeys->Registrations().isEmpty());
    QCOMPARE(F.Manager.HotkeyCombo(1), quint32(0));
    // The combinations are free again: registering them anew works.
    QVERIFY(F.Manager.RegisterHotkey(2, MOD_CONTROL, VK_B));
    VerifyInvariant(F);
}

void TestHotkeyManager::unregisterAllOnEmptyManager() {
    TManagerFixture F;

    F.Manager.UnregisterAll();

    QVERIFY(F.Manager.RegisteredIds().isEmpty());
    QVERIFY(F.Hotkeys->Registrations().isEmpty());
}

void TestHotkeyManager::registerDefaults() {
    TManagerFixture F;

    F.Manager.RegisterDefaults();

    QCOMPARE(F.Manager.RegisteredIds(), (QList<int>{MinimizeRestoreHotkeyId, PasteLatestHotkeyId}));
    // Ctrl+Shift+Z, since the high word is the key 0x5A and the low word is Ctrl (2) plus Shift
    // (4).
    QCOMPARE(F.Manager.HotkeyCombo(MinimizeRestoreHotkeyId), quint32(0x005A0006));
    // Ctrl plus the key 0xC0 (VK_OEM_3, the backtick key).
    QCOMPARE(F.Manager.HotkeyCombo(PasteLatestHotkeyId), quint32(0x00C00002));
    VerifyInvariant(F);
}

void TestHotkeyManager::hotkeyMessageReportsId_data() {
    QTest::addColumn<int>("reportedId");
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<quint32>("key");
    QTest::addColumn<int>("expectedId");

    // Registered below: 2 = Ctrl+`, 1005 = Ctrl+Alt+B.
    QTest::newRow("registered combination, own id")
        << 2 << (MOD_CONTROL | MOD_NOREPEAT) << VK_OEM_3 << 2;
    // The manager looks the id up by modifiers and key, so a registered combination reports its
    // own id whatever id the message carries.
    QTest::newRow("registered combination wins over reported id")
        << 77 << (MOD_CONTROL | MOD_ALT | MOD_NOREPEAT) << VK_B << 1005;
    // The lookup ignores MOD_NOREPEAT, so a message without it still matches.
    QTest::newRow("no-repeat flag absent") << 77 << (MOD_CONTROL | MOD_ALT) << VK_B << 1005;
    // When no registration matches the combination, the message's id passes through unchanged.
    QTest::newRow("unknown combination passes reported id") << 77 << MOD_ALT << VK_F5 << 77;
    // The key matches id 2, but with Shift instead of Ctrl the combination is unknown.
    QTest::newRow("unknown modifiers on a known key") << 1234 << MOD_SHIFT << VK_OEM_3 << 1234;
}

void TestHotkeyManager::hotkeyMessageReportsId() {
    QFETCH(int, reportedId);
    QFETCH(quint32, modifiers);
    QFETCH(quint32, key);
    QFETCH(int, expectedId);
    TManagerFixture F;
    QVERIFY(F.Manager.RegisterHotkey(2, MOD_CONTROL, VK_OEM_3));
    QVERIFY(F.Manager.RegisterHotkey(1005, MOD_CONTROL | MOD_ALT, VK_B));
    QSignalSpy Spy(&F.Manager, &THotkeyManager::OnHotkey);

    // Sends a message directly, without a key press, so the reported id and the combination can
    // disagree.
    F.Hotkeys->SendMessage(reportedId, modifiers, key);

    QCOMPARE(Spy.count(), 1);
    QCOMPARE(Spy.first().first().toInt(), expectedId);
}

void TestHotkeyManager::messagesWithoutHandlerAreConsumed() {
    TManagerFixture F;
    QVERIFY(F.Manager.RegisterHotkey(2, MOD_CONTROL, VK_OEM_3));

    // Fires while no handler is connected.
    QVERIFY(F.Hotkeys->Press(MOD_CONTROL, VK_OEM_3));
    F.Hotkeys->SendMessage(99, MOD_ALT, VK_F5);

    // Nothing was queued for a handler connected afterwards.
    QSignalSpy Spy(&F.Manager, &THotkeyManager::OnHotkey);
    // Flushes anything queued, so a signal posted for later would reach the spy here.
    QCoreApplication::processEvents();
    QCOMPARE(Spy.count(), 0);
    QCOMPARE(F.Manager.RegisteredIds(), QList<int>{2});
}

QTEST_GUILESS_MAIN(TestHotkeyManager)
#include "test_hotkey_manager.moc"
