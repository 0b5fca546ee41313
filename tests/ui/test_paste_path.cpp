// Pasting into other windows on the fake platform: the triggers and their options, the paste
// timer, the global hotkeys and the choice of the target window.
#include "MainWindowFixture.h"

#include "input/HotkeyTypes.h"
#include "input/uHotkeys.h"
#include "store/IniFile.h"
#include "ui/ClipHotkeys.h"
#include "ui/PastePath.h"

#include <QLineEdit>
#include <QToolButton>

// Qt Test runs each private slot as one test; a slot named X_data supplies the rows for slot X,
// which then runs once per row and reads that row's columns with QFETCH.
class TestPastePath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void triggers_data();
    void triggers();
    void pasteButtonWithoutSelection();
    void twoTriggersGiveOnePasteIntoTheLaterTarget();
    void alreadyMinimizedWindowStaysSo();
    void hotkeys_data();
    void hotkeys();
    void pasteNewest_data();
    void pasteNewest();
    void minimizeRestoreHotkey();
    void targetAboveTheMainWindow_data();
    void targetAboveTheMainWindow();
    void closedTargetGivesWayToTheActiveWindow();
};

// Window ids for the fake window system. Editor is registered and made active in StartWindow, so
// it is the window a paste goes to unless a test changes the active window; Other is registered
// only by the tests that need a second target.
constexpr TWindowId Editor = 100;
constexpr TWindowId Other = 200;

// A shown main window over seeded clips, an editor window that was active before it, and the
// given options in settings.ini.
struct TPasteFixture : TMainWindowFixture {
    // Clip ids from Seed, in the order the clips were given, so Ids[0] is the first clip in the
    // list passed to Start.
    QList<qint64> Ids;

    // Kept apart from StartWindow because QVERIFY2 returns from the function it fails in, which
    // only compiles in a function returning void; a failed check there leaves Window as Open set
    // it.
    TfrmMain& Start(const QList<TSeedClip>& AClips, bool ADoubleClick = true, bool AEnter = true) {
        StartWindow(AClips, ADoubleClick, AEnter);
        return *Window;
    }
    // The paste options are written to settings.ini before Open so that the window reads them at
    // start-up. Registering Editor and the main window, then making Editor active, reproduces a
    // user who was typing in an editor before switching to the main window.
    void StartWindow(const QList<TSeedClip>& AClips, bool ADoubleClick, bool AEnter) {
        Ids = Seed(AClips);
        TIniFile ini(SettingsFilePath());
        ini.WriteBool(QStringLiteral("settings"), QStringLiteral("UseDoubleClickToPaste"),
                      ADoubleClick);
        ini.WriteBool(QStringLiteral("settings"), QStringLiteral("UseEnterKeyToPaste"), AEnter);
        TfrmMain& w = Open();
        w.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&w), "the main window shows");
        Platform.Windows.AddWindow(Editor);
        Platform.Windows.AddWindow(TWindowId(w.winId()));
        Platform.Windows.SetActiveWindow(Editor);
    }
    // Window is set by Open, so this is usable only after Start.
    TPastePath& Paste() { return *Window->PastePath(); }
    // Decodes the CF_UNICODETEXT block currently on the fake clipboard; tests put "else" there
    // first so that a paste is seen as a change.
    QString ClipboardText() {
        return TextOfUnicodeTextBlock(Platform.Clipboard.Content().value(CF_UNICODETEXT));
    }
    // How many Ctrl+V sequences were sent.
    int CtrlVCount() const {
        // Only a batch holding exactly these four events in this order counts: Control and V go
        // down, then come up in reverse order. A batch with extra or missing events is not counted
        // as a paste.
        const QList<TKeyEvent> ctrlV{
            {VK_CONTROL, false}, {VK_V, false}, {VK_V, true}, {VK_CONTROL, true}};
        int count = 0;
        for (const auto& batch : Platform.Keyboard.SentBatches())
            count += batch.Events == ctrlV ? 1 : 0;
        return count;
    }
    // Only activation requests are kept, in the order they were made; a paste that activated its
    // target once gives a one-element list.
    QList<TWindowId> Activated() const {
        QList<TWindowId> windows;
        for (const auto& request : Platform.Windows.Requests())
            if (request.Kind == TFakeWindowSystem::rkActivate)
                windows.append(request.Window);
        return windows;
    }
    // Polls every 10 ms so the event loop can fire the paste timer, and gives up after 5 seconds;
    // it returns false if the paste is still pending then.
    bool WaitForPaste() {
        QElapsedTimer timer;
        timer.start();
        while (Paste().IsPastePending() && timer.elapsed() < 5000)
            QTest::qWait(10);
        return !Paste().IsPastePending();
    }
};

// The rows show that Shift, Ctrl and Alt each stop Enter from pasting, that Enter in the search
// box pastes even with the Enter option off, and that the paste button pastes with both options
// off.
void TestPastePath::triggers_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("doubleClickOption");
    QTest::addColumn<bool>("enterOption");
    QTest::addColumn<bool>("pastes");
    const int none = 0;
    QTest::newRow("double click, option on") << "double click" << none << true << true << true;
    QTest::newRow("double click, option off") << "double click" << none << false << true << false;
    QTest::newRow("Enter in the list, option on") << "list" << none << true << true << true;
    QTest::newRow("Enter in the list, option off") << "list" << none << true << false << false;
    QTest::newRow("keypad Enter in the list") << "list keypad" << none << true << true << true;
    QTest::newRow("Shift+Enter in the list")
        << "list" << int(Qt::ShiftModifier) << true << true << false;
    QTest::newRow("Ctrl+Enter in the list")
        << "list" << int(Qt::ControlModifier) << true << true << false;
    QTest::newRow("Alt+Enter in the list")
        << "list" << int(Qt::AltModifier) << true << true << false;
    QTest::newRow("Enter in the search box, option off")
        << "search box" << none << true << false << true;
    QTest::newRow("Shift+Enter in the search box")
        << "search box" << int(Qt::ShiftModifier) << true << true << false;
    QTest::newRow("paste button") << "button" << none << false << false << true;
}

// The older clip is selected and "else" is put on the clipboard, so a paste must replace the
// clipboard with "older", minimise the window at once and send Ctrl+V to Editor only after the
// timer.
void TestPastePath::triggers() {
    QFETCH(QString, trigger);
    QFETCH(int, modifiers);
    QFETCH(bool, doubleClickOption);
    QFETCH(bool, enterOption);
    QFETCH(bool, pastes);
    TPasteFixture f;
    TfrmMain& w = f.Start({{ckText, QStringLiteral("older")}, {ckText, QStringLiteral("newer")}},
                          doubleClickOption, enterOption);
    const int row = w.ListModel()->RowOf(f.Ids[0]);
    f.UserSelectsRow(row);
    f.Platform.Clipboard.Offer(CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("else")));
    const auto mods = Qt::KeyboardModifiers(modifiers);
    if (trigger == QStringLiteral("double click")) {
        TClipListView* list = w.ui.lvItems;
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        // A single click at the centre of the row's rectangle comes before the double click, with
        // the same modifiers.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, mods, at);
    } else if (trigger == QStringLiteral("list")) {
        QTest::keyClick(w.ui.lvItems, Qt::Key_Return, mods);
    } else if (trigger == QStringLiteral("list keypad")) {
        // Keypad Enter is sent with KeypadModifier alone; the row's modifiers column is not used
        // here.
        QTest::keyClick(w.ui.lvItems, Qt::Key_Enter, Qt::KeypadModifier);
    } else if (trigger == QStringLiteral("search box")) {
        QTest::keyClick(w.ui.edtFilter, Qt::Key_Return, mods);
    } else {
        w.ui.btnPasteToActiveWindow->click();
    }
    // The trigger only starts the paste; the Ctrl+V comes later from the timer, so pending is the
    // first sign of a paste.
    QCOMPARE(f.Paste().IsPastePending(), pastes);
    if (!pastes) {
        // Waiting past the paste delay proves that no Ctrl+V arrives late for a trigger that
        // should not paste.
        QTest::qWait(TPastePath::PasteDelayMs + 100);
        QCOMPARE(f.CtrlVCount(), 0);
        QVERIFY(!w.isMinimized());
        return;
    }
    // The window is minimised and the clipboard filled before the timer fires; the key sequence
    // and the single activation of Editor come after it.
    QVERIFY(w.isMinimized());
    QCOMPARE(f.ClipboardText(), QStringLiteral("older"));
    QVERIFY(f.WaitForPaste());
    QCOMPARE(f.CtrlVCount(), 1);
    QCOMPARE(f.Activated(), QList<TWindowId>{Editor});
}

// With an empty store SelectedClipId is 0, and the button then does nothing at all: no pending
// paste, no minimising and no key batches.
void TestPastePath::pasteButtonWithoutSelection() {
    TPasteFixture f;
    TfrmMain& w = f.Start({});
    QCOMPARE(w.SelectedClipId(), 0);
    f.Paste().btnPasteToActiveWindowClick();
    QVERIFY(!f.Paste().IsPastePending());
    QVERIFY(!w.isMinimized());
    QVERIFY(f.Platform.Keyboard.SentBatches().isEmpty());
}

// A second hotkey before the timer fires replaces both the target and the clipboard content; the
// extra wait beyond the delay shows that the first hotkey leaves no second paste behind.
void TestPastePath::twoTriggersGiveOnePasteIntoTheLaterTarget() {
    TPasteFixture f;
    TfrmMain& w = f.Start({{ckText, QStringLiteral("first")}, {ckText, QStringLiteral("second")}});
    f.Platform.Windows.AddWindow(Other);
    f.Paste().HotkeyPressed(ClipIdToHotkeyId(f.Ids[0]));
    QCOMPARE(f.Paste().PendingPasteTarget(), Editor);
    f.Platform.Windows.SetActiveWindow(Other);
    f.Paste().HotkeyPressed(ClipIdToHotkeyId(f.Ids[1]));
    QCOMPARE(f.Paste().PendingPasteTarget(), Other);
    QVERIFY(f.WaitForPaste());
    QTest::qWait(TPastePath::PasteDelayMs + 50);
    QCOMPARE(f.CtrlVCount(), 1);
    QCOMPARE(f.Activated(), QList<TWindowId>{Other});
    QCOMPARE(f.ClipboardText(), QStringLiteral("second"));
    QVERIFY(w.isMinimized());
}

// Pasting from a window that is already minimised keeps it minimised and still sends one Ctrl+V.
void TestPastePath::alreadyMinimizedWindowStaysSo() {
    TPasteFixture f;
    TfrmMain& w = f.Start({{ckText, QStringLiteral("only")}});
    w.showMinimized();
    QVERIFY(w.isMinimized());
    f.Paste().btnPasteToActiveWindowClick();
    QVERIFY(f.Paste().IsPastePending());
    QVERIFY(w.isMinimized());
    QVERIFY(f.WaitForPaste());
    QCOMPARE(f.CtrlVCount(), 1);
}

// An empty "pasted" value means that no paste is expected; the number ids are read with toInt in
// hotkeys.
void TestPastePath::hotkeys_data() {
    QTest::addColumn<QString>("id"); // "newest", "clip", "missing clip" or a number
    QTest::addColumn<QString>("pasted");
    QTest::newRow("2: the newest clip") << "newest"
                                        << "third";
    QTest::newRow("a clip's hotkey") << "clip"
                                     << "first";
    QTest::newRow("1000: no clip") << "1000"
                                   << "";
    QTest::newRow("a clip that is gone") << "missing clip"
                                         << "";
    QTest::newRow("an unknown id") << "3"
                                   << "";
}

// "newest" maps to PasteLatestHotkeyId, "clip" to the first clip's hotkey id, and "missing clip"
// to the hotkey id of one more than the third clip's id, an id the test expects no clip to have.
void TestPastePath::hotkeys() {
    QFETCH(QString, id);
    QFETCH(QString, pasted);
    TPasteFixture f;
    TfrmMain& w = f.Start({{ckText, QStringLiteral("first")},
                           {ckText, QStringLiteral("second")},
                           {ckText, QStringLiteral("third")}});
    f.Platform.Clipboard.Offer(CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("else")));
    int hotkeyId = id.toInt();
    if (id == QStringLiteral("newest"))
        hotkeyId = PasteLatestHotkeyId;
    else if (id == QStringLiteral("clip"))
        hotkeyId = ClipIdToHotkeyId(f.Ids[0]);
    else if (id == QStringLiteral("missing clip"))
        hotkeyId = ClipIdToHotkeyId(f.Ids[2] + 1);
    f.Paste().HotkeyPressed(hotkeyId);
    // A hotkey that finds no clip leaves everything as it was: "else" stays on the clipboard,
    // nothing is pending and the window stays up.
    if (pasted.isEmpty()) {
        QVERIFY(!f.Paste().IsPastePending());
        QCOMPARE(f.ClipboardText(), QStringLiteral("else"));
        QVERIFY(!w.isMinimized());
        return;
    }
    // The clipboard is filled at the moment the hotkey is handled, before the timer, and the
    // target is Editor because it was active then.
    QCOMPARE(f.ClipboardText(), pasted);
    QCOMPARE(f.Paste().PendingPasteTarget(), Editor);
    QVERIFY(f.WaitForPaste());
    QCOMPARE(f.CtrlVCount(), 1);
}

void TestPastePath::pasteNewest_data() {
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty category") << true;
    QTest::newRow("pinned and moved clips above the newest") << false;
}

// The empty row presses the paste-newest combination through the fake hotkey service with no clips
// stored, and expects no paste and a clipboard with no content at all.
void TestPastePath::pasteNewest() {
    QFETCH(bool, empty);
    TPasteFixture f;
    if (empty) {
        f.Start({});
        f.Platform.Hotkeys->Press(MOD_CONTROL, VK_OEM_3);
        QVERIFY(!f.Paste().IsPastePending());
        QVERIFY(f.Platform.Clipboard.Content().isEmpty());
        return;
    }
    // Created in this order: newest, pinned, moved; the newest has the smallest id.
    TfrmMain& w = f.Start({{ckText, QStringLiteral("newest")},
                           {ckText, QStringLiteral("pinned"), {}, {}, true},
                           {ckText, QStringLiteral("moved")}});
    // The first stamp is the latest of the three, so the clip captioned "newest" is the newest by
    // creation time even though its id is the smallest.
    const char* stamps[] = {"2024-05-03T10:00:00", "2024-05-01T10:00:00", "2024-05-02T10:00:00"};
    // Among unpinned clips a lower sort_index stands higher: "moved" at -50 comes before "newest"
    // at 50.
    const int places[] = {50, 0, -50}; // the moved clip stands first among the unpinned
    for (int i = 0; i < 3; ++i) {
        // The rows are changed with SQL directly, behind the window's back, which is why
        // ReloadItems must run before the captions are checked.
        TSqliteStatement stmt(f.Data.Connection(),
                              QStringLiteral("UPDATE items SET created_at=?, sort_index=? "
                                             "WHERE id=?"));
        stmt.Bind(1, QString::fromLatin1(stamps[i]));
        stmt.Bind(2, qint64(places[i]));
        stmt.Bind(3, f.Ids[i]);
        stmt.Execute();
    }
    w.ReloadItems();
    // The list shows the pinned clip with its pin mark, then "moved", then "newest"; the hotkey
    // still pastes "newest", so it goes by creation time and not by list position or id.
    QCOMPARE(f.Captions(), QStringList({QStringLiteral("\U0001F4CC pinned"),
                                        QStringLiteral("moved"), QStringLiteral("newest")}));
    QVERIFY(f.Platform.Hotkeys->Press(MOD_CONTROL, VK_OEM_3));
    QCOMPARE(f.ClipboardText(), QStringLiteral("newest"));
    QVERIFY(f.WaitForPaste());
    QCOMPARE(f.CtrlVCount(), 1);
}

// The same hotkey minimises and then restores. Focus is moved to the list first, so the check
// after restoring shows that restoring moves focus to the search box and asks for the main window
// to be activated, without any paste.
void TestPastePath::minimizeRestoreHotkey() {
    TPasteFixture f;
    TfrmMain& w = f.Start({{ckText, QStringLiteral("a")}});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(f.Platform.Hotkeys->Press(MOD_CONTROL | MOD_SHIFT, VK_Z));
    QTRY_VERIFY(w.isMinimized());
    w.ui.lvItems->setFocus();
    QVERIFY(f.Platform.Hotkeys->Press(MOD_CONTROL | MOD_SHIFT, VK_Z));
    QTRY_VERIFY(!w.isMinimized());
    QVERIFY(w.isVisible());
    QCOMPARE(QApplication::focusWidget(), w.ui.edtFilter);
    QVERIFY(f.Activated().contains(TWindowId(w.winId())));
    QVERIFY(!f.Paste().IsPastePending());
    QVERIFY(f.Platform.Keyboard.SentBatches().isEmpty());
}

// Letters stand for the windows above the main one: v shown, m minimised, h hidden. For "hmv" the
// windows are 300 hidden, 301 minimised and 302 shown, so the target index is 2, giving window
// 302.
void TestPastePath::targetAboveTheMainWindow_data() {
    QTest::addColumn<QString>("above"); // windows above the main one, bottom first: v, m or h
    QTest::addColumn<int>("target");    // index into them, -1 for none
    QTest::newRow("nearest shown window") << "vv" << 0;
    QTest::newRow("hidden and minimised ones passed by") << "hmv" << 2;
    QTest::newRow("none above") << "" << -1;
    QTest::newRow("only hidden and minimised above") << "hm" << -1;
}

// The main window is made active, so the search starts from it. AddWindow receives "shown" as the
// letter not being h and "minimised" as the letter being m; the expected target is 0 when no
// shown, unminimised window lies above.
void TestPastePath::targetAboveTheMainWindow() {
    QFETCH(QString, above);
    QFETCH(int, target);
    TPasteFixture f;
    TfrmMain& w = f.Start({{ckText, QStringLiteral("a")}});
    for (int i = 0; i < above.size(); ++i)
        f.Platform.Windows.AddWindow(300 + i, above[i] != u'h', above[i] == u'm');
    f.Platform.Windows.SetActiveWindow(TWindowId(w.winId()));
    const TWindowId expected = target < 0 ? 0 : TWindowId(300 + target);
    QCOMPARE(f.Paste().FindPasteTarget(), expected);
    f.Paste().HotkeyPressed(PasteLatestHotkeyId);
    QCOMPARE(f.Paste().PendingPasteTarget(), expected);
    // without a target the window in front when the timer fires gets the paste
    f.Platform.Windows.SetActiveWindow(Editor);
    QVERIFY(f.WaitForPaste());
    QCOMPARE(f.Activated(), QList<TWindowId>{expected ? expected : Editor});
    QCOMPARE(f.CtrlVCount(), 1);
}

// Editor is the target when the hotkey is pressed but is closed before the timer fires; the paste
// then goes to Other, the active window at that moment, and Editor is never activated.
void TestPastePath::closedTargetGivesWayToTheActiveWindow() {
    TPasteFixture f;
    f.Start({{ckText, QStringLiteral("a")}});
    f.Platform.Windows.AddWindow(Other);
    f.Paste().HotkeyPressed(PasteLatestHotkeyId);
    QCOMPARE(f.Paste().PendingPasteTarget(), Editor);
    f.Platform.Windows.CloseWindow(Editor);
    f.Platform.Windows.SetActiveWindow(Other);
    QVERIFY(f.WaitForPaste());
    QCOMPARE(f.Activated(), QList<TWindowId>{Other});
    QCOMPARE(f.CtrlVCount(), 1);
}

// QTEST_MAIN provides main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestPastePath)
#include "test_paste_path.moc"
