// Clip hotkeys on the fake platform: the registration pass and its conflicts, the Set Clip
// Hotkey dialog and its answers, and the hotkey entry control.
#include "MainWindowFixture.h"

#include "input/uHotkeys.h"
#include "store/IniFile.h"
#include "ui/ClipHotkeyDialog.h"
#include "ui/ClipHotkeys.h"
#include "ui/HotkeyEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// Qt Test runs the private slots in declaration order. Each slot that has a _data twin runs once
// for every row the twin adds. Each test that needs a main window builds its own fixture, so no
// window state carries over between tests.
class TestClipHotkeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idMapping();
    void pass_data();
    void pass();
    void switchingCategory();
    void answers_data();
    void answers();
    void dialogSetsAndRemovesAHotkey();
    void dialogLayout();
    void entryControl_data();
    void entryControl();
};

// A stored hotkey as "modifiers:key", "" for NULL in both columns.
static void StoreRaw(TdmData& AData, qint64 AId, const QString& AHotkey) {
    // Writes both columns directly, with no conversion. It also sets hotkey_text to 'old', so a
    // row the pass leaves alone reads back as e.g. 2:75:old, while a rewritten row shows freshly
    // built text such as Ctrl+K.
    TSqliteStatement stmt(AData.Connection(),
                          QStringLiteral("UPDATE items SET hotkey_mods=?, hotkey_vk=?, "
                                         "hotkey_text='old' WHERE id=?"));
    // The part before the colon goes to hotkey_mods and the part after it to hotkey_vk: "0:16459"
    // binds 0 and 16459.
    stmt.Bind(1, AHotkey.section(u':', 0, 0).toLongLong());
    stmt.Bind(2, AHotkey.section(u':', 1, 1).toLongLong());
    stmt.Bind(3, AId);
    stmt.Execute();
}

// "modifiers:key:text" of a clip, "" when it has no hotkey.
static QString Stored(TdmData& AData, qint64 AId) {
    // Formats the three columns as one string so a whole stored hotkey compares at once; mods 6,
    // key 74 and text Shift+Ctrl+J read back as 6:74:Shift+Ctrl+J.
    TSqliteStatement stmt(
        AData.Connection(),
        QStringLiteral("SELECT hotkey_mods, hotkey_vk, hotkey_text FROM items WHERE id=?"));
    stmt.Bind(1, AId);
    stmt.Step();
    // Only a row with both columns NULL counts as having no hotkey. The Remove answer carries 0:0,
    // yet after a removal this returns the empty result, so the store writes that answer as NULL.
    if (stmt.IsNull(0) && stmt.IsNull(1))
        return QString();
    return QStringLiteral("%1:%2:%3").arg(stmt.Int(0)).arg(stmt.Int(1)).arg(stmt.Text(2));
}

// A clip's hotkey id is its clip id plus 1000. Any id of 1000 or below maps back to 0, so 0 marks
// an id that belongs to no clip.
void TestClipHotkeys::idMapping() {
    QCOMPARE(ClipIdToHotkeyId(5), 1005);
    QCOMPARE(HotkeyIdToClipId(1005), qint64(5));
    QCOMPARE(HotkeyIdToClipId(1000), qint64(0));
    QCOMPARE(HotkeyIdToClipId(999), qint64(0));
    QCOMPARE(HotkeyIdToClipId(2), qint64(0));
}

// Each row seeds one clip per entry of hotkeys, in StoreRaw's modifiers:key form. The after column
// uses Stored's form, and both position lists index into hotkeys.
void TestClipHotkeys::pass_data() {
    QTest::addColumn<QStringList>("hotkeys");   // stored per clip, oldest first
    QTest::addColumn<bool>("minimizeRestore");  // the option, with Ctrl+Shift+Z
    QTest::addColumn<QString>("refused");       // a combination another program holds
    QTest::addColumn<QStringList>("after");     // stored per clip after the pass
    QTest::addColumn<QList<int>>("registered"); // clips (by position) holding their hotkey
    QTest::addColumn<QList<int>>("taken");      // clips shown as not active

    // 2:192 is Ctrl plus key 0xC0, which the entry-control test reads as Ctrl+`. Paste-newest
    // holds it, so the pass empties that clip's columns rather than only skipping it, while the
    // second clip's 2:75 registers untouched.
    QTest::newRow("Ctrl+` belongs to paste-newest")
        << QStringList{"2:192", "2:75"} << true << "" << QStringList{"", "2:75:old"}
        << QList<int>{1} << QList<int>{};
    // With the option on, 6:90 is the minimise/restore combination and is cleared; with the option
    // off, the same clip keeps it and registers it.
    QTest::newRow("minimise/restore combination, option on")
        << QStringList{"6:90"} << true << "" << QStringList{""} << QList<int>{} << QList<int>{};
    QTest::newRow("minimise/restore combination, option off")
        << QStringList{"6:90"} << false << "" << QStringList{"6:90:old"} << QList<int>{0}
        << QList<int>{};
    // A duplicate goes to the lower id: the clip seeded first keeps 3:75 and is registered, and
    // the second is emptied.
    QTest::newRow("two clips, one combination: the lower id keeps it")
        << QStringList{"3:75", "3:75"} << true << "" << QStringList{"3:75:old", ""} << QList<int>{0}
        << QList<int>{};
    // Here the key column holds a whole shortcut: 16459 is 16384 plus key 75. With a zero modifier
    // column, that flag becomes Ctrl (2), giving 2:75 with the text rebuilt as Ctrl+K.
    QTest::newRow("older form with flags from the shortcut")
        << QStringList{"0:16459"} << true << "" << QStringList{"2:75:Ctrl+K"} << QList<int>{0}
        << QList<int>{};
    // A nonzero modifier column wins: 24651 still carries flag bits above key 75, yet the result
    // keeps modifier 1 and reads Alt+K.
    QTest::newRow("older form with stored flags")
        << QStringList{"1:24651"} << true << "" << QStringList{"1:75:Alt+K"} << QList<int>{0}
        << QList<int>{};
    // 16384 is a flag over a zero key byte, so there is nothing to convert and the row is emptied.
    QTest::newRow("older form without a key byte")
        << QStringList{"0:16384"} << true << "" << QStringList{""} << QList<int>{} << QList<int>{};
    // A combination lacking its key or its modifiers is neither registered nor rewritten, so it
    // keeps its old text.
    QTest::newRow("flags only") << QStringList{"2:0"} << true << "" << QStringList{"2:0:old"}
                                << QList<int>{} << QList<int>{};
    QTest::newRow("key only") << QStringList{"0:75"} << true << "" << QStringList{"0:75:old"}
                              << QList<int>{} << QList<int>{};
    // The refused combination is kept in the store but flagged inactive, and the other clip's 2:76
    // still registers.
    QTest::newRow("held by another program: kept, shown as not active")
        << QStringList{"2:75", "2:76"} << true << "2:75" << QStringList{"2:75:old", "2:76:old"}
        << QList<int>{1} << QList<int>{0};
}

void TestClipHotkeys::pass() {
    QFETCH(QStringList, hotkeys);
    QFETCH(bool, minimizeRestore);
    QFETCH(QString, refused);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, registered);
    QFETCH(QList<int>, taken);
    TMainWindowFixture f;
    QList<TSeedClip> seeds;
    for (int i = 0; i < hotkeys.size(); ++i)
        seeds.append({ckText, QStringLiteral("clip %1").arg(i)});
    const QList<qint64> ids = f.Seed(seeds);
    {
        // Raw values are written through a connection object of its own, scoped to this block so
        // that it is destroyed before the window opens the same database.
        TdmData data;
        data.OpenDatabase(TdmData::DefaultDBPath());
        for (int i = 0; i < hotkeys.size(); ++i)
            StoreRaw(data, ids[i], hotkeys[i]);
    }
    // The option goes into the settings file before the window is opened and shown.
    TIniFile(SettingsFilePath())
        .WriteBool(QStringLiteral("settings"),
                   QStringLiteral("UseHotkeyToMinimizeAndRestoreProgram"), minimizeRestore);
    TfrmMain& w = f.Open();
    // The refusal is set up after Open but before show, because show runs the registration pass
    // that has to meet it.
    if (!refused.isEmpty())
        f.Platform.Hotkeys->Refuse(refused.section(u':', 0, 0).toUInt(),
                                   refused.section(u':', 1, 1).toUInt());
    w.show(); // applies the settings: a full pass
    QStringList stored;
    for (qint64 id : ids)
        stored.append(Stored(f.Data, id));
    QCOMPARE(stored, after);
    for (int i = 0; i < ids.size(); ++i) {
        // Registrations are keyed by hotkey id, so each clip is looked up through
        // ClipIdToHotkeyId.
        const bool holds = f.Platform.Hotkeys->Registrations().contains(ClipIdToHotkeyId(ids[i]));
        QVERIFY2(holds == registered.contains(i), qPrintable(QString::number(i)));
        QCOMPARE(w.ListModel()->IsHotkeyInactive(ids[i]), taken.contains(i));
    }
    QCOMPARE(f.Platform.Hotkeys->Registrations().contains(MinimizeRestoreHotkeyId),
             minimizeRestore);
    // Paste-newest is registered in every row, whatever the option or the clips.
    QVERIFY(f.Platform.Hotkeys->Registrations().contains(PasteLatestHotkeyId));
    // The list shows what the pass left; a taken hotkey is grey with a hint.
    for (int row = 0; row < w.ListModel()->rowCount(); ++row) {
        const qint64 id = w.ListModel()->IdAt(row);
        const QModelIndex cell = w.ListModel()->index(row, 1);
        // Column 1 shows the third field of Stored. For an emptied clip that field is an empty
        // string, so the cell must be empty too.
        const QString text = Stored(f.Data, id).section(u':', 2);
        QCOMPARE(cell.data().toString(), text);
        // A tooltip is present exactly for the clips in taken, found by their position in ids.
        QCOMPARE(cell.data(Qt::ToolTipRole).isValid(), taken.contains(ids.indexOf(id)));
    }
    if (!taken.isEmpty()) {
        // the other program lets go: the next refill registers the clip again
        f.Platform.Hotkeys->Allow(refused.section(u':', 0, 0).toUInt(),
                                  refused.section(u':', 1, 1).toUInt());
        // Typing in the filter causes the refill. "clip" matches every seeded clip's text, so the
        // taken clips are still listed.
        w.ui.edtFilter->setText(QStringLiteral("clip"));
        for (int i : taken) {
            QVERIFY(f.Platform.Hotkeys->Registrations().contains(ClipIdToHotkeyId(ids[i])));
            QVERIFY(!w.ListModel()->IsHotkeyInactive(ids[i]));
        }
    }
}

// Both categories store Ctrl+K. Switching must release the previous category's clip hotkeys and
// register the new one's, while the minimise/restore hotkey stays registered.
void TestClipHotkeys::switchingCategory() {
    TMainWindowFixture f;
    const QList<qint64> ids = f.Seed({{ckText, QStringLiteral("default clip")}});
    qint64 workId = 0;
    {
        TdmData data;
        data.OpenDatabase(TdmData::DefaultDBPath());
        // MOD_CONTROL with key 0x4B is stored as modifier 2 and key 75, which is how the checks
        // below read it.
        data.SetClipHotkey(ids[0], MOD_CONTROL, 0x4B, QStringLiteral("Ctrl+K"));
        // The same object is reopened on the Work category's file, so the following calls write
        // there and not to the default database.
        data.OpenDatabase(TdmData::CategoryDBPath(QStringLiteral("Work")));
        data.AddText(QStringLiteral("work clip"), {}, false);
        TSqliteStatement stmt(data.Connection(), QStringLiteral("SELECT MAX(id) FROM items"));
        stmt.Step();
        workId = stmt.Int(0) + 10; // ids of its own; make it differ from the default's
        TSqliteStatement move(data.Connection(), QStringLiteral("UPDATE items SET id=?"));
        move.Bind(1, workId);
        move.Execute();
        data.SetClipHotkey(workId, MOD_CONTROL, 0x4B, QStringLiteral("Ctrl+K"));
    }
    TfrmMain& w = f.Open();
    w.show();
    QVERIFY(f.Platform.Hotkeys->Registrations().contains(ClipIdToHotkeyId(ids[0])));
    // Setting the combo text alone switches the category; the checks right after it expect the
    // switch to be complete.
    w.ui.cmbCategory->setCurrentText(QStringLiteral("Work"));
    QCOMPARE(w.ui.cmbCategory->currentText(), QStringLiteral("Work"));
    QVERIFY(!f.Platform.Hotkeys->Registrations().contains(ClipIdToHotkeyId(ids[0])));
    QVERIFY(f.Platform.Hotkeys->Registrations().contains(ClipIdToHotkeyId(workId)));
    QVERIFY(f.Platform.Hotkeys->Registrations().contains(MinimizeRestoreHotkeyId));
    // the same combination in two categories: both keep it
    QCOMPARE(Stored(f.Data, workId), QStringLiteral("2:75:Ctrl+K"));
    // Switching back registers the default clip again, and its stored value is still unchanged.
    w.ui.cmbCategory->setCurrentText(QStringLiteral("Default Category"));
    QCOMPARE(Stored(f.Data, ids[0]), QStringLiteral("2:75:Ctrl+K"));
    QVERIFY(f.Platform.Hotkeys->Registrations().contains(ClipIdToHotkeyId(ids[0])));
}

// Each row feeds one dialog choice and one shortcut value to the answer function. The stored
// column is checked only when store is true.
void TestClipHotkeys::answers_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("shortcut");
    QTest::addColumn<bool>("store");
    QTest::addColumn<QString>("stored"); // modifiers:key:text
    QTest::addColumn<QString>("warning");
    const int ok = int(TClipHotkeyChoice::Ok);
    // Ctrl and Alt come out as modifiers 2 and 1, summed to 3, and key 0x4B comes out as 75.
    QTest::newRow("OK, Ctrl+Alt+K") << ok << int(scCtrl | scAlt | 0x4B) << true << "3:75:Ctrl+Alt+K"
                                    << "";
    // An empty shortcut, and a shortcut missing either its key or its modifiers, are refused with
    // different warnings and nothing to store.
    QTest::newRow("OK, empty") << ok << 0 << false << ""
                               << "Please choose a valid hotkey or press Remove.";
    QTest::newRow("OK, a key without modifiers")
        << ok << 0x74 << false << ""
        << "Please choose a valid hotkey with modifier keys.";
    QTest::newRow("OK, modifiers without a key")
        << ok << int(scCtrl) << false << ""
        << "Please choose a valid hotkey with modifier keys.";
    // Remove stores zero modifiers, zero key and empty text, whatever shortcut is in the control.
    // Cancel stores nothing and gives no warning.
    QTest::newRow("Remove") << int(TClipHotkeyChoice::Remove) << int(scCtrl | 0x4B) << true
                            << "0:0:"
                            << "";
    QTest::newRow("Cancel") << int(TClipHotkeyChoice::Cancel) << int(scCtrl | 0x4B) << false << ""
                            << "";
}

void TestClipHotkeys::answers() {
    QFETCH(int, choice);
    QFETCH(int, shortcut);
    QFETCH(bool, store);
    QFETCH(QString, stored);
    QFETCH(QString, warning);
    // ClipHotkeyAnswerOf is checked on its own, with no dialog or window, and with nullptr as its
    // last argument.
    const TClipHotkeyAnswer answer =
        ClipHotkeyAnswerOf(TClipHotkeyChoice(choice), TShortCut(shortcut), nullptr);
    QCOMPARE(answer.Store, store);
    QCOMPARE(answer.Warning, warning);
    if (store)
        QCOMPARE(QStringLiteral("%1:%2:%3")
                     .arg(answer.Modifiers)
                     .arg(answer.VirtualKey)
                     .arg(answer.Text),
                 stored);
}

// Runs AStep on the modal clip hotkey dialog once it is up.
static void OnDialog(const std::function<void(TfrmClipHotkey*)>& AStep) {
    // The zero delay means the step runs only once control reaches an event loop, which happens
    // while the modal dialog is open. Each step closes the dialog so that the click which opened
    // it can return.
    QTimer::singleShot(0, [AStep] {
        auto* dialog = qobject_cast<TfrmClipHotkey*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        AStep(dialog);
    });
}

void TestClipHotkeys::dialogSetsAndRemovesAHotkey() {
    TMainWindowFixture f;
    const QList<qint64> ids = f.Seed({{ckText, QStringLiteral("a")}, {ckText, "b"}});
    {
        TdmData data;
        data.OpenDatabase(TdmData::DefaultDBPath());
        StoreRaw(data, ids[1], QStringLiteral("0:16459")); // Ctrl+K in the older form
    }
    TfrmMain& w = f.Open();
    w.show();
    // The button acts on the selected clip, so the second clip is selected first.
    f.UserSelectsRow(w.ListModel()->RowOf(ids[1]));
    QString shown;
    OnDialog([&](TfrmClipHotkey* d) {
        // The dialog's text is read before any key is pressed, so it shows what was stored.
        shown = d->edtHotkey->text();
        QTest::keyClick(d->edtHotkey, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        d->btnOK->click();
    });
    w.ui.btnSetHotkey->click();
    QCOMPARE(shown, QStringLiteral("Ctrl+K")); // the stored hotkey, converted
    // Ctrl+Shift+J is stored as 6:74, that is modifiers 2 and 4 with key 0x4A, and its text names
    // Shift before Ctrl.
    QCOMPARE(Stored(f.Data, ids[1]), QStringLiteral("6:74:Shift+Ctrl+J"));
    QCOMPARE(w.SelectedClipId(), ids[1]);
    QCOMPARE(w.ListModel()->index(w.ListModel()->RowOf(ids[1]), 1).data().toString(),
             QStringLiteral("Shift+Ctrl+J"));
    // Press returning true shows that the new combination reached the fake platform's
    // registrations.
    QVERIFY(f.Platform.Hotkeys->Press(MOD_CONTROL | MOD_SHIFT, 0x4A));

    // A key without modifiers is refused after the dialog has closed; the store stays.
    OnDialog([&](TfrmClipHotkey* d) {
        QTest::keyClick(d->edtHotkey, Qt::Key_F5);
        d->btnOK->click();
    });
    w.ui.btnSetHotkey->click();
    // The warning is shown through the message list after the dialog is gone; this is the only
    // message so far.
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(f.Messages.last().Text,
             QStringLiteral("Please choose a valid hotkey with modifier keys."));
    QCOMPARE(Stored(f.Data, ids[1]), QStringLiteral("6:74:Shift+Ctrl+J"));

    // Cancel leaves the store exactly as it was.
    OnDialog([&](TfrmClipHotkey* d) { d->btnCancel->click(); });
    w.ui.btnSetHotkey->click();
    QCOMPARE(Stored(f.Data, ids[1]), QStringLiteral("6:74:Shift+Ctrl+J"));

    // Remove empties both columns and unregisters the clip without adding a message, so the count
    // stays at 1.
    OnDialog([&](TfrmClipHotkey* d) { d->btnRemove->click(); });
    w.ui.btnSetHotkey->click();
    QCOMPARE(Stored(f.Data, ids[1]), QString());
    QVERIFY(!f.Platform.Hotkeys->Registrations().contains(ClipIdToHotkeyId(ids[1])));
    QCOMPARE(f.Messages.size(), 1);
}

// The dialog is built with both constructor arguments null and measured directly. It has 12 pixel
// margins, an 8 pixel gap under the label, 10 above the buttons, and buttons 8 apart.
void TestClipHotkeys::dialogLayout() {
    TfrmClipHotkey d(nullptr, nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Set Clip Hotkey"));
    QVERIFY(d.width() >= 430);
    QCOMPARE(d.lblPrompt->pos(), QPoint(12, 12));
    QCOMPARE(d.edtHotkey->x(), 12);
    QCOMPARE(d.edtHotkey->width(), d.width() - 24);
    // QRect::bottom is top plus height minus 1, hence the +1. A label at y 12 with height 16 has
    // bottom 27, which puts the edit at y 36.
    QCOMPARE(d.edtHotkey->y(), d.lblPrompt->geometry().bottom() + 1 + 8);
    for (QPushButton* b : {d.btnOK, d.btnCancel, d.btnRemove}) {
        QCOMPARE(b->height(), 30);
        QVERIFY(b->width() >= 75);
        QCOMPARE(b->y(), d.edtHotkey->geometry().bottom() + 1 + 10);
        QVERIFY(!b->accessibleName().isEmpty());
    }
    // The right edges chain back from the right margin: Remove ends 12 short of the width, Cancel
    // ends 8 before Remove starts, and OK ends 8 before Cancel starts.
    QCOMPARE(d.btnRemove->geometry().right() + 1, d.width() - 12);
    QCOMPARE(d.btnCancel->geometry().right() + 1 + 8, d.btnRemove->x());
    QCOMPARE(d.btnOK->geometry().right() + 1 + 8, d.btnCancel->x());
    // The height ends 12 below the buttons. Because the minimum size equals the size, the dialog
    // cannot shrink.
    QCOMPARE(d.height(), d.btnOK->geometry().bottom() + 1 + 12);
    QCOMPARE(d.minimumSize(), d.size());
    QVERIFY(!d.edtHotkey->accessibleName().isEmpty());
}

// Every row starts from Ctrl+Alt+K. keep marks a key the control rejects, which leaves that value
// in place.
void TestClipHotkeys::entryControl_data() {
    QTest::addColumn<bool>("requireModifier");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("scanCode"); // 0: none, as from a key without a native code
    QTest::addColumn<int>("expected"); // the value after the key (Ctrl+Alt+K before it)
    const int keep = int(scCtrl | scAlt | 0x4B);
    const int ctrl = int(Qt::ControlModifier);
    const int shift = int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+K") << true << int(Qt::Key_K) << ctrl << 0 << int(scCtrl | 0x4B);
    QTest::newRow("F5 alone, modifier required") << true << int(Qt::Key_F5) << 0 << 0 << keep;
    QTest::newRow("F5 alone, any combination") << false << int(Qt::Key_F5) << 0 << 0 << 0x74;
    // Ctrl+` is recognised from the Qt key alone and maps to 0xC0, the same value the test assigns
    // to VK_OEM_3 for scan code 49.
    QTest::newRow("Ctrl+` by its Qt key")
        << true << int(Qt::Key_QuoteLeft) << ctrl << 0 << int(scCtrl | 0xC0);
    // The tilde this row sends is resolved through scan code 49, which the fake keyboard maps to
    // VK_OEM_3.
    QTest::newRow("Shift+Ctrl+` by its physical key")
        << true << int(Qt::Key_AsciiTilde) << ctrl + shift << 49 << int(scCtrl | scShift | 0xC0);
    // Scan code 47 has no mapping on this fake keyboard and the letter gives no key, so the value
    // stays.
    QTest::newRow("a layout key without a code")
        << true << int(Qt::Key_Odiaeresis) << ctrl << 47 << keep;
    // Without a scan code, the shifted symbol cannot be tied to a physical key and is rejected.
    QTest::newRow("a shifted symbol without its key")
        << true << int(Qt::Key_AsciiTilde) << ctrl + shift << 0 << keep;
    // Backspace clears the value to 0 even though a modifier is required.
    QTest::newRow("Backspace empties") << true << int(Qt::Key_Backspace) << 0 << 0 << 0;
    // Pressing only a modifier leaves the previous value.
    QTest::newRow("a modifier alone") << true << int(Qt::Key_Control) << ctrl << 0 << keep;
    // The keypad flag does not count as a modifier: keypad 7 comes out as 0x67 with no flag bits,
    // accepted because this row does not require modifiers.
    QTest::newRow("keypad 7") << false << int(Qt::Key_7) << int(Qt::KeypadModifier) << 0 << 0x67;
}

void TestClipHotkeys::entryControl() {
    QFETCH(bool, requireModifier);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, scanCode);
    QFETCH(int, expected);
    // Each row gets a fresh fake platform, with scan code 49 mapped to VK_OEM_3 and that key named
    // `.
    TFakePlatform platform;
    platform.Keyboard.SetScanCodeKey(49, VK_OEM_3);
    platform.Keyboard.SetKeyName(VK_OEM_3, QStringLiteral("`"));
    THotkeyEdit edit(&platform.Keyboard);
    edit.SetRequireModifier(requireModifier);
    edit.SetShortCut(TShortCut(scCtrl | scAlt | 0x4B));
    // Both press and release are sent, so the value is checked after the whole keystroke; the
    // release must not undo what the press set.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), quint32(scanCode), 0,
                    0);
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), quint32(scanCode),
                      0, 0);
    QApplication::sendEvent(&edit, &release);
    QCOMPARE(int(edit.ShortCut()), expected);
    // The displayed text must match the value as HotkeyEditText formats it with the same keyboard.
    QCOMPARE(edit.text(), HotkeyEditText(edit.ShortCut(), &platform.Keyboard));
}

// QTEST_MAIN builds a full QApplication, which the widgets and modal dialogs in these tests need.
QTEST_MAIN(TestClipHotkeys)
#include "test_clip_hotkeys.moc"
