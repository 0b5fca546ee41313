// The hotkey representation: shortcut and flag conversions, combo values and display texts.
#include "input/HotkeyTypes.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeKeyboard.h"

#include <QTest>

class TestHotkeyTypes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // TShortCut packs the key in the low byte with Shift 0x2000, Ctrl 0x4000 and Alt 0x8000 above
    // it.
    void shortCutConversions_data();
    void shortCutConversions();
    void shortCutKeepsOnlyCtrlAltShift_data();
    void shortCutKeepsOnlyCtrlAltShift();
    void comboValues_data();
    void comboValues();
    void displayText_data();
    void displayText();
};

void TestHotkeyTypes::shortCutConversions_data() {
    QTest::addColumn<int>("shortCut");
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<quint32>("key");

    // 24666 is 0x605A: Ctrl 0x4000 plus Shift 0x2000 plus the key 0x5A.
    QTest::newRow("Ctrl+Shift+Z") << 24666 << (MOD_CONTROL | MOD_SHIFT) << VK_Z;
    QTest::newRow("Alt+F5") << 0x8074 << MOD_ALT << quint32(0x74);
    QTest::newRow("Ctrl+`") << 0x40C0 << MOD_CONTROL << VK_OEM_3;
    QTest::newRow("all three") << 0xE041 << (MOD_ALT | MOD_CONTROL | MOD_SHIFT) << VK_A;
    QTest::newRow("key alone") << 0x0070 << quint32(0) << VK_F1;
    QTest::newRow("modifiers alone") << 0x6000 << (MOD_CONTROL | MOD_SHIFT) << quint32(0);
    QTest::newRow("highest key") << 0x40FF << MOD_CONTROL << quint32(0xFF);
    QTest::newRow("empty") << 0 << quint32(0) << quint32(0);
}

void TestHotkeyTypes::shortCutConversions() {
    QFETCH(int, shortCut);
    QFETCH(quint32, modifiers);
    QFETCH(quint32, key);

    QCOMPARE(ShortCutToModifiers(TShortCut(shortCut)), modifiers);
    QCOMPARE(ShortCutToVirtualKey(TShortCut(shortCut)), key);
    // The packing must round-trip in both directions for every row.
    QCOMPARE(HotkeyToShortCut(modifiers, key), TShortCut(shortCut));
}

void TestHotkeyTypes::shortCutKeepsOnlyCtrlAltShift_data() {
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<quint32>("key");
    QTest::addColumn<int>("shortCut");

    // Only Ctrl, Alt and Shift have bits in a TShortCut, so the Windows key is dropped.
    QTest::newRow("Windows key dropped") << (MOD_WIN | MOD_CONTROL) << VK_V << 0x4056;
    QTest::newRow("no-repeat dropped") << (MOD_NOREPEAT | MOD_ALT) << VK_V << 0x8056;
    // 0x1C0 keeps only its low byte 0xC0; with Shift 0x2000 that gives 0x20C0.
    QTest::newRow("key above a byte cut to its low byte") << MOD_SHIFT << quint32(0x1C0) << 0x20C0;
}

void TestHotkeyTypes::shortCutKeepsOnlyCtrlAltShift() {
    QFETCH(quint32, modifiers);
    QFETCH(quint32, key);
    QFETCH(int, shortCut);

    QCOMPARE(HotkeyToShortCut(modifiers, key), TShortCut(shortCut));
}

void TestHotkeyTypes::comboValues_data() {
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<quint32>("key");
    QTest::addColumn<quint32>("combo");

    // The key shifted into the high word, with the modifiers in the low word: 0xC0 << 16 | 2.
    QTest::newRow("Ctrl+`") << MOD_CONTROL << VK_OEM_3 << quint32(0x00C00002);
    QTest::newRow("Ctrl+Shift+Z") << (MOD_CONTROL | MOD_SHIFT) << VK_Z << quint32(0x005A0006);
    // MOD_WIN (8) plus MOD_ALT (1) gives 9, so unlike in a TShortCut the Windows key stays.
    QTest::newRow("Windows key kept") << (MOD_WIN | MOD_ALT) << VK_F1 << quint32(0x00700009);
    // The no-repeat bit (0x4000) plus Ctrl (2) gives 0x4002 in the low word.
    QTest::newRow("no-repeat kept in the low word")
        << (MOD_NOREPEAT | MOD_CONTROL) << VK_V << quint32(0x00564002);
    // Modifier bits above 16 are lost: 0x00010004 keeps only 0x0004.
    QTest::newRow("modifiers cut to 16 bits") << quint32(0x00010004) << VK_A << quint32(0x00410004);
    // Key 0 still yields a non-zero combo from the modifiers alone.
    QTest::newRow("key 0") << MOD_ALT << quint32(0) << quint32(0x00000001);
    QTest::newRow("nothing") << quint32(0) << quint32(0) << quint32(0);
}

void TestHotkeyTypes::comboValues() {
    QFETCH(quint32, modifiers);
    QFETCH(quint32, key);
    QFETCH(quint32, combo);

    QCOMPARE(MakeHotkeyCombo(modifiers, key), combo);
}

void TestHotkeyTypes::displayText_data() {
    QTest::addColumn<int>("shortCut");
    QTest::addColumn<QString>("layoutName"); // what the keyboard layout calls the key
    QTest::addColumn<QString>("text");

    // Modifiers are written Shift, Ctrl, Alt whatever their bit order.
    QTest::newRow("Shift before Ctrl") << 24666 << QString() << "Shift+Ctrl+Z";
    QTest::newRow("Alt+F5") << 0x8074 << QString() << "Alt+F5";
    QTest::newRow("all modifiers in order") << 0xE00D << QString() << "Shift+Ctrl+Alt+Enter";
    // Without a key the text is empty, even with all three modifiers set.
    QTest::newRow("modifiers with key 0") << 0xE000 << QString() << "";
    QTest::newRow("nothing") << 0 << QString() << "";

    const struct {
        int Key;
        const char* Name;
    } NamedKeys[] = {{0x08, "BkSp"},  {0x09, "Tab"},  {0x0D, "Enter"}, {0x1B, "Esc"},
                     {0x20, "Space"}, {0x21, "PgUp"}, {0x22, "PgDn"},  {0x23, "End"},
                     {0x24, "Home"},  {0x25, "Left"}, {0x26, "Up"},    {0x27, "Right"},
                     {0x28, "Down"},  {0x2D, "Ins"},  {0x2E, "Del"}};
    // Each named key alone, with no modifiers, must show its fixed name.
    for (const auto& Named : NamedKeys)
        QTest::addRow("named %s", Named.Name) << Named.Key << QString() << Named.Name;
    // The fixed names win over the layout's.
    QTest::newRow("fixed name over layout") << 0x4024 << "Pos1"
                                            << "Ctrl+Home";

    QTest::newRow("digit 0") << 0x0030 << QString() << "0";
    QTest::newRow("digit 9") << 0x4039 << QString() << "Ctrl+9";
    QTest::newRow("letter A") << 0x8041 << QString() << "Alt+A";
    QTest::newRow("letter Z") << 0x005A << QString() << "Z";
    // F1 to F24 are the keys 0x70 to 0x87, each with Ctrl 0x4000.
    for (int Number = 1; Number <= 24; ++Number)
        QTest::addRow("F%d", Number)
            << (0x4000 | (0x6F + Number)) << QString() << QStringLiteral("Ctrl+F%1").arg(Number);

    QTest::newRow("other key named by the layout") << 0x40C0 << "`"
                                                   << "Ctrl+`";
    QTest::newRow("numeric keypad key") << 0x2061 << "KP_1"
                                        << "Shift+KP_1";
    // A key outside the fixed names that the layout does not name gives an empty text, modifiers
    // included.
    QTest::newRow("key the layout does not name") << 0x40C0 << QString() << "";
    // 0x88 is one past F24 and has no fixed name.
    QTest::newRow("just past F24") << 0x4088 << QString() << "";
}

void TestHotkeyTypes::displayText() {
    QFETCH(int, shortCut);
    QFETCH(QString, layoutName);
    QFETCH(QString, text);

    // The fake keyboard needs a clock to be constructed; only its key names are used here.
    TFakeClock Clock;
    TFakeKeyboard Keyboard(Clock);
    if (!layoutName.isEmpty())
        Keyboard.SetKeyName(ShortCutToVirtualKey(TShortCut(shortCut)), layoutName);

    QCOMPARE(ShortCutToText(TShortCut(shortCut), &Keyboard), text);
    // Without a keyboard only the fixed names are known.
    const bool NamedByLayout = !layoutName.isEmpty() && text.endsWith(layoutName);
    QCOMPARE(ShortCutToText(TShortCut(shortCut), nullptr), NamedByLayout ? QString() : text);
}

QTEST_GUILESS_MAIN(TestHotkeyTypes)
#include "test_hotkey_types.moc"
