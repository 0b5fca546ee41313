// The main window on the fake platform: the list, its search box, the selection, new clips and
// the remembered layout.
#include "MainWindowFixture.h"

#include "capture/PngEncoder.h"
#include "store/IniFile.h"
#include "ui/ClipListModel.h"
#include "ui/ClipListSource.h"
#include "ui/preview/PreviewPane.h"

#include "ui/ClipListView.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include <cmath>

// Each test builds its own TMainWindowFixture, seeds clips into it before Open, and then checks
// the window through its ui members and the fixture's captions, clipboard and messages. Each
// *_data slot supplies the rows for the slot of the same name without the suffix.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyCategory();
    void captions();
    void filter_data();
    void filter();
    void filterHidingTheSelectedClip();
    void typingOnAndBack();
    void moveButtons();
    void arrowKeysInSearchBox();
    void hiddenSearchBoxKeepsFiltering();
    void newClipKeepsSelection();
    void selectionCopiesAndTipShowsOnce();
    void newClipWithTrimming_data();
    void newClipWithTrimming();
    void clipSizeLimit_data();
    void clipSizeLimit();
    void hotkeyColumnDraggedToZero();
    void layoutRestored();
    void firstRunCentresTheWindow();
    void listFollowsChangesOfOtherProcesses();
    void listFollowsThisProgramsWrites();
    void anotherWriterDuringRebuild_data();
    void anotherWriterDuringRebuild();
    void switchingCategories();
};

// Fields go kind, text, title, files, pinned, hotkey text, so the captions read "xABCx", "[Files]
// report.txt", "plain" and "foo", listed newest first as filter_data's full list shows. "abc" hits
// the first clip's title (ignoring case) and the second's file path, "ctrl" only the third's
// hotkey text, and "foo bar" spans the fourth's title and text.
static const QList<TSeedClip> FilterClips = {
    {ckText, QStringLiteral("one"), QStringLiteral("xABCx")},
    {ckFiles, {}, {}, QStringLiteral("/data/abc/report.txt\r\n")},
    {ckText, QStringLiteral("plain"), {}, {}, false, QStringLiteral("Shift+Ctrl+K")},
    {ckText, QStringLiteral("bar baz"), QStringLiteral("foo")},
};

// With nothing seeded, Open must still create the default category's database file. Only the
// buttons that need no selected clip may be enabled.
void TestMainWindow::emptyCategory() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    QCOMPARE(w.ListModel()->rowCount(), 0);
    QCOMPARE(w.SelectedClipId(), 0);
    QVERIFY(w.ui.pnlPreviewHost->isHidden());
    QVERIFY(w.ui.btnNew->isEnabled());
    QVERIFY(w.ui.btnClearAll->isEnabled());
    // These buttons all act on one clip, so they must be off while nothing is selected; the object
    // name in the failure message tells which one failed.
    for (QToolButton* b : {w.ui.btnDelete, w.ui.btnRenameClip, w.ui.btnPin, w.ui.btnMoveUp,
                           w.ui.btnMoveDown, w.ui.btnSetHotkey, w.ui.btnPasteToActiveWindow})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QCOMPARE(w.windowTitle(), QStringLiteral("%1 2.3").arg(QCoreApplication::applicationName()));
    QVERIFY(QFile::exists(f.DataFolder() + QStringLiteral("/Default Category.db")));
}

void TestMainWindow::captions() {
    TMainWindowFixture f;
    // The first caption drops its leading blanks and joins its lines with one space. A title
    // replaces the text and is trimmed, and an image shows "[Image]". The pinned clip gets a pin
    // sign, and the list shows them newest first.
    f.Seed({{ckText, QStringLiteral("  first line\r\nsecond")},
            {ckText, QStringLiteral("text under a title"), QStringLiteral("  My title  ")},
            {ckImage},
            {ckText, QStringLiteral("pinned one"), {}, {}, true}});
    TfrmMain& w = f.Open();
    QCOMPARE(f.Captions(),
             QStringList({QStringLiteral("\U0001F4CC pinned one"), QStringLiteral("[Image]"),
                          QStringLiteral("My title"), QStringLiteral("first line second")}));
    // the first row is selected at start and previewed
    QCOMPARE(w.SelectedClipId(), w.ListModel()->IdAt(0));
    QVERIFY(!w.ui.pnlPreviewHost->isHidden());
}

// "all" is the whole FilterClips list in display order. A filter of blanks only must behave like
// no filter, and "zzz" must leave the list empty.
void TestMainWindow::filter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    const QStringList all = {QStringLiteral("foo"), QStringLiteral("plain"),
                             QStringLiteral("[Files] report.txt"), QStringLiteral("xABCx")};
    QTest::newRow("spaces only") << "   " << all;
    QTest::newRow("title and file path")
        << "abc" << QStringList({QStringLiteral("[Files] report.txt"), QStringLiteral("xABCx")});
    QTest::newRow("hotkey text") << "ctrl" << QStringList({QStringLiteral("plain")});
    QTest::newRow("across title and text") << "foo bar" << QStringList({QStringLiteral("foo")});
    QTest::newRow("nothing") << "zzz" << QStringList();
}

// The captions are read right after setText, so the filter must take effect before setText
// returns, with no event loop turn in between.
void TestMainWindow::filter() {
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    TMainWindowFixture f;
    f.Seed(FilterClips);
    TfrmMain& w = f.Open();
    w.ui.edtFilter->setText(filter);
    QCOMPARE(f.Captions(), shown);
    // the clip selected at start ("foo") stays selected only when it is still listed
    const bool selectedShown = shown.contains(QStringLiteral("foo"));
    QCOMPARE(w.SelectedClipId() != 0, selectedShown);
    QCOMPARE(w.ui.pnlPreviewHost->isHidden(), !selectedShown);
}

void TestMainWindow::filterHidingTheSelectedClip() {
    TMainWindowFixture f;
    const QList<qint64> ids = f.Seed(FilterClips);
    TfrmMain& w = f.Open();
    // The ids come back in seeding order, so index 3 is the fourth seeded clip.
    w.SelectItemById(ids.at(3)); // "foo"
    QCOMPARE(w.SelectedClipId(), ids.at(3));

    // "abc" lists only the file clip and "xABCx", so the selected clip drops out. The selection
    // becomes 0, the preview hides and the per-clip buttons turn off.
    w.ui.edtFilter->setText(QStringLiteral("abc"));
    QCOMPARE(w.SelectedClipId(), 0);
    QVERIFY(w.ui.pnlPreviewHost->isHidden());
    QVERIFY(!w.ui.btnPin->isEnabled());
    QVERIFY(!w.ui.btnDelete->isEnabled());

    // Clearing the filter does not restore the old selection as such; the first row is selected
    // again, which here happens to be "foo".
    w.ui.edtFilter->clear();
    QCOMPARE(w.ListModel()->rowCount(), 4);
    QCOMPARE(w.SelectedClipId(), w.ListModel()->IdAt(0));
    QVERIFY(!w.ui.pnlPreviewHost->isHidden());
}

// Each step narrows or widens the previous filter, and every result must equal a fresh search,
// newest first. Going back from "reported" to "report" must bring "report one" back.
void TestMainWindow::typingOnAndBack() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("report one")},
            {ckText, QStringLiteral("repair")},
            {ckText, QStringLiteral("reported twice")},
            {ckText, QStringLiteral("other")}});
    TfrmMain& w = f.Open();
    const QStringList expected[] = {
        {QStringLiteral("reported twice"), QStringLiteral("repair"), QStringLiteral("report one")},
        {QStringLiteral("reported twice"), QStringLiteral("report one")},
        {QStringLiteral("reported twice")},
        {QStringLiteral("reported twice"), QStringLiteral("report one")},
        {QStringLiteral("other"), QStringLiteral("reported twice"), QStringLiteral("repair"),
         QStringLiteral("report one")},
    };
    const char* typed[] = {"rep", "report", "reported", "report", ""};
    for (int i = 0; i < 5; ++i) {
        w.ui.edtFilter->setText(QString::fromLatin1(typed[i]));
        QCOMPARE(f.Captions(), expected[i]);
    }
    // a clip that arrives while a filter is typed is searched too
    w.ui.edtFilter->setText(QStringLiteral("rep"));
    // The clip is added through the fixture's store while "rep" is active. Typing on to "repo"
    // must still find it, so narrowing cannot search only the previous matches.
    f.Data.AddText(QStringLiteral("a new report"), {}, false);
    w.ui.edtFilter->setText(QStringLiteral("repo"));
    QCOMPARE(f.Captions(),
             QStringList({QStringLiteral("a new report"), QStringLiteral("reported twice"),
                          QStringLiteral("report one")}));
}

// Seeded a, b, c, so c is the top row and a the bottom: Up is off at the top and Down at the
// bottom.
void TestMainWindow::moveButtons() {
    TMainWindowFixture f;
    const QList<qint64> ids = f.Seed({{ckText, QStringLiteral("a")},
                                      {ckText, QStringLiteral("b")},
                                      {ckText, QStringLiteral("c")}});
    TfrmMain& w = f.Open();
    w.SelectItemById(ids.at(2)); // top row
    QVERIFY(!w.ui.btnMoveUp->isEnabled());
    QVERIFY(w.ui.btnMoveDown->isEnabled());
    w.SelectItemById(ids.at(1));
    QVERIFY(w.ui.btnMoveUp->isEnabled());
    QVERIFY(w.ui.btnMoveDown->isEnabled());
    w.SelectItemById(ids.at(0)); // bottom row
    QVERIFY(w.ui.btnMoveUp->isEnabled());
    QVERIFY(!w.ui.btnMoveDown->isEnabled());

    // The move buttons follow the listed rows, not the store. "b" is the only listed row, so both
    // buttons are off even though it lies between two clips.
    w.ui.edtFilter->setText(QStringLiteral("b")); // the only row
    QCOMPARE(w.ListModel()->rowCount(), 1);
    w.SelectItemById(ids.at(1));
    QVERIFY(!w.ui.btnMoveUp->isEnabled());
    QVERIFY(!w.ui.btnMoveDown->isEnabled());
}

void TestMainWindow::arrowKeysInSearchBox() {
    TMainWindowFixture f;
    const QList<qint64> ids =
        f.Seed({{ckText, QStringLiteral("a")}, {ckText, QStringLiteral("b")}});
    TfrmMain& w = f.Open();
    // The window must be shown and active before key clicks reach the widgets and focus checks
    // hold.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const qint64 selected = w.SelectedClipId();

    w.ui.edtFilter->setFocus();
    // Down in the search box hands focus to the list but leaves the selected clip as it was.
    QTest::keyClick(w.ui.edtFilter, Qt::Key_Down);
    QVERIFY(w.ui.lvItems->hasFocus());
    QCOMPARE(w.SelectedClipId(), selected); // the selection does not move

    w.ui.edtFilter->setText(QStringLiteral("nothing like this"));
    w.ui.edtFilter->setFocus();
    // With the list empty there is nothing to move into, so focus must stay in the box.
    QTest::keyClick(w.ui.edtFilter, Qt::Key_Up);
    QVERIFY(w.ui.edtFilter->hasFocus()); // an empty list leaves the key to the box
    Q_UNUSED(ids);
}

// Hiding the search bar through its check box keeps both the box text and the filter.
void TestMainWindow::hiddenSearchBoxKeepsFiltering() {
    TMainWindowFixture f;
    f.Seed(FilterClips);
    TfrmMain& w = f.Open();
    w.ui.edtFilter->setText(QStringLiteral("abc"));
    w.ui.chSearchBar->click();
    QVERIFY(w.ui.edtFilter->isHidden());
    QCOMPARE(w.ui.edtFilter->text(), QStringLiteral("abc"));
    // A reload after hiding still lists only the two "abc" matches.
    w.ReloadItems();
    QCOMPARE(w.ListModel()->rowCount(), 2);
    w.ui.chSearchBar->click();
    QVERIFY(!w.ui.edtFilter->isHidden());
}

void TestMainWindow::newClipKeepsSelection() {
    TMainWindowFixture f;
    const QList<qint64> ids =
        f.Seed({{ckText, QStringLiteral("older")}, {ckText, QStringLiteral("newer")}});
    TfrmMain& w = f.Open();
    // UserSelectsRow(1) picks the second row as a user would, and the clip count stays 2. The copy
    // this selection makes is therefore not stored as a new clip.
    f.UserSelectsRow(1); // "older"
    QCOMPARE(w.SelectedClipId(), ids.at(0));
    QCOMPARE(f.StoredClipCount(), 2); // the selection's own write is not recorded

    // A copy on the fake platform's clipboard arrives as a new clip at the top. The user's
    // selection stays where it was, and the clipboard is not overwritten with the selected clip.
    f.Platform.Clipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("fresh"))}});
    QCOMPARE(f.StoredClipCount(), 3);
    QCOMPARE(f.Captions().first(), QStringLiteral("fresh"));
    QCOMPARE(w.SelectedClipId(), ids.at(0));
    // the clipboard holds what the other program copied, not the selected clip
    QCOMPARE(TextOfUnicodeTextBlock(f.Platform.Clipboard.Content().value(CF_UNICODETEXT)),
             QStringLiteral("fresh"));
}

// Runs two opens of one fixture, which share one settings file. The first user selection copies
// and shows one information tip, later ones copy without it, and the next run shows no tip either.
void TestMainWindow::selectionCopiesAndTipShowsOnce() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("alpha")}, {ckText, QStringLiteral("beta")}});
    {
        TfrmMain& w = f.Open();
        // Open selects the first row, but the test expects that selection neither to copy nor to
        // add a message.
        QVERIFY(f.Messages.isEmpty()); // the start-up selection neither copies nor shows the tip
        QVERIFY(f.Platform.Clipboard.Content().isEmpty());

        f.UserSelectsRow(1);
        QCOMPARE(TextOfUnicodeTextBlock(f.Platform.Clipboard.Content().value(CF_UNICODETEXT)),
                 QStringLiteral("alpha"));
        QCOMPARE(f.Messages.size(), 1);
        QCOMPARE(f.Messages.first().Kind, TMessageKind::Information);
        QVERIFY(f.Messages.first().Text.startsWith(QStringLiteral("Tip:\r\n\r\nSelecting")));

        // The second selection copies "beta" while the message count stays at one.
        f.UserSelectsRow(0);
        QCOMPARE(TextOfUnicodeTextBlock(f.Platform.Clipboard.Content().value(CF_UNICODETEXT)),
                 QStringLiteral("beta"));
        QCOMPARE(f.Messages.size(), 1);
        QVERIFY(w.SelectionCopyHintShown());
        f.Close();
    }
    f.Open();
    f.UserSelectsRow(1);
    QCOMPARE(f.Messages.size(), 1); // the same settings file: no tip in the next run
}

// keepText is written as KeepOnlyLastClips. unpinnedLeft counts the unpinned clips left after the
// new one is stored, the new one included. Five are seeded plus one new, so 6 means nothing was
// removed: text that is not a positive number disables trimming, and blanks around a number are
// ignored.
void TestMainWindow::newClipWithTrimming_data() {
    QTest::addColumn<QString>("keepText");
    QTest::addColumn<int>("unpinnedLeft");
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("3 between blanks") << "  3 " << 3;
    QTest::newRow("letters") << "abc" << 6;
    QTest::newRow("zero") << "0" << 6;
    QTest::newRow("negative") << "-2" << 6;
}

void TestMainWindow::newClipWithTrimming() {
    QFETCH(QString, keepText);
    QFETCH(int, unpinnedLeft);
    TMainWindowFixture f;
    // One pinned and five unpinned clips. The +1 in the later checks is the pinned clip, which
    // trimming keeps and which stays on top.
    f.Seed({{ckText, QStringLiteral("p"), {}, {}, true},
            {ckText, QStringLiteral("1")},
            {ckText, QStringLiteral("2")},
            {ckText, QStringLiteral("3")},
            {ckText, QStringLiteral("4")},
            {ckText, QStringLiteral("5")}});
    TIniFile ini(SettingsFilePath());
    ini.WriteString(QStringLiteral("settings"), QStringLiteral("AutomaticallyRemoveOldClips"),
                    QStringLiteral("1"));
    ini.WriteString(QStringLiteral("settings"), QStringLiteral("KeepOnlyLastClips"), keepText);
    TfrmMain& w = f.Open();
    w.show(); // showing the window applies the saved settings
    f.Platform.Clipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("new"))}});
    QCOMPARE(f.StoredClipCount(), unpinnedLeft + 1);
    QCOMPARE(w.ListModel()->rowCount(), unpinnedLeft + 1);
    QCOMPARE(f.Captions().first(), QStringLiteral("\U0001F4CC p"));
}

// limit is written raw as MaxClipMegabytes. Going by the row names, a value that is not a number,
// or zero, acts as 64 MB, so a 2 MB text still fits.
void TestMainWindow::clipSizeLimit_data() {
    QTest::addColumn<QString>("limit"); // MaxClipMegabytes as settings.ini holds it
    QTest::addColumn<int>("textMegabytes");
    QTest::addColumn<bool>("textKept");
    QTest::newRow("text over 1 MB") << "1" << 2 << false;
    QTest::newRow("text within 1 MB") << "1" << 0 << true;
    QTest::newRow("no number: 64 MB") << "many" << 2 << true;
    QTest::newRow("zero: 64 MB") << "0" << 2 << true;
}

void TestMainWindow::clipSizeLimit() {
    QFETCH(QString, limit);
    QFETCH(int, textMegabytes);
    QFETCH(bool, textKept);
    TMainWindowFixture f;
    TIniFile(SettingsFilePath())
        .WriteString(QStringLiteral("settings"), QStringLiteral("MaxClipMegabytes"), limit);
    TfrmMain& w = f.Open();
    w.show();
    // The text block counts two bytes a character.
    const QString text(qMax(1000, textMegabytes * 1024 * 1024 / 2 + 1), QLatin1Char('t'));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // One copy holds both text and a PNG. The clip is stored as an image either way, and only the
    // text part is dropped when it is over the limit.
    f.Platform.Clipboard.Copy(
        {{CF_UNICODETEXT, MakeUnicodeTextBlock(text)},
         {TClipboard::RegisterFormat(QStringLiteral("PNG")), EncodePng(picture)}});
    QCOMPARE(f.StoredClipCount(), 1);
    TClipRow row;
    QVERIFY(f.Data.ReadClip(w.SelectedClipId(), row));
    QCOMPARE(row.kind, int(ckImage)); // the picture is kept either way
    QCOMPARE(row.text.size(), textKept ? text.size() : 0);
    // The note carries the limit as written. It is only checked to be present in the "1" rows and
    // absent in the others.
    const QString note =
        QStringLiteral("A part over %1 MB or too slow to arrive was not kept").arg(limit);
    QCOMPARE(w.PreviewPane()->InfoLine().endsWith(note), !textKept);
}

// Section 1 is the hotkey column, and a window resize stores its current width. Dragging it to 0
// is undone on the next resize or reload, which brings back the last stored width.
void TestMainWindow::hotkeyColumnDraggedToZero() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("a")}});
    TfrmMain& w = f.Open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QHeaderView* header = w.ui.lvItems->header();
    w.resize(500, 600);
    QCOMPARE(header->sectionSize(1), 110); // the design width, now remembered
    QCOMPARE(w.HotkeyColumnWidth(), 110);

    header->resizeSection(1, 170);
    w.resize(520, 600);
    QCOMPARE(w.HotkeyColumnWidth(), 170);

    // Zero is not stored, so 170 stays the remembered width.
    header->resizeSection(1, 0);
    w.resize(540, 600);
    QCOMPARE(header->sectionSize(1), 170);
    const int client = w.ui.lvItems->contentsRect().width();
    const int scrollBar = w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w.ui.lvItems);
    // The clip column takes the rest, with 80 as the floor. With a client width of 500 and a 16 px
    // scroll bar: 500 - 170 - 16 - 8 = 306.
    QCOMPARE(header->sectionSize(0), qMax(80, client - 170 - scrollBar - 8));

    header->resizeSection(1, 0);
    w.ReloadItems(); // a rebuild gives the width back too
    QCOMPARE(header->sectionSize(1), 170);
}

// Settings written before Open set the position, size, hotkey width and list height. On Close, all
// of these are written back without losing a key the program does not use.
void TestMainWindow::layoutRestored() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("a")}});
    {
        TIniFile ini(SettingsFilePath());
        // The "Foreign" key is checked at the end to survive the save on Close.
        ini.WriteString(QStringLiteral("settings"), QStringLiteral("Foreign"), QStringLiteral("x"));
        ini.WriteInteger(QStringLiteral("form"), QStringLiteral("left"), 30);
        ini.WriteInteger(QStringLiteral("form"), QStringLiteral("top"), 40);
        ini.WriteInteger(QStringLiteral("form"), QStringLiteral("width"), 520);
        ini.WriteInteger(QStringLiteral("form"), QStringLiteral("height"), 540);
        ini.WriteInteger(QStringLiteral("form"), QStringLiteral("hotkeycolumnwidth"), 150);
        ini.WriteInteger(QStringLiteral("form"), QStringLiteral("lvItemsheight"), 230);
    }
    TfrmMain& w = f.Open();
    QCOMPARE(w.pos(), QPoint(30, 40));
    QCOMPARE(w.size(), QSize(520, 540));
    QCOMPARE(w.ui.lvItems->header()->sectionSize(1), 150);
    QCOMPARE(w.HotkeyColumnWidth(), 150);
    // once laid out, the clip column takes the rest of the list's width
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int client = w.ui.lvItems->contentsRect().width();
    const int scrollBar = w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w.ui.lvItems);
    // With a client width of 450 and a 17 px scroll bar: 450 - 150 - 17 - 8 = 275.
    QCOMPARE(w.ui.lvItems->header()->sectionSize(0), qMax(80, client - 150 - scrollBar - 8));
    QVERIFY(client > 400);
    QCOMPARE(w.ui.lvItems->height(), 230); // the preview pane below takes the rest
    QVERIFY(w.ui.pnlPreviewHost->height() >= 60);

    // Only the position changes before Close, so the stored left and top follow the move while the
    // size and widths come back unchanged.
    w.move(100, 120);
    f.Close();
    TIniFile ini(SettingsFilePath());
    QCOMPARE(ini.ReadInteger(QStringLiteral("form"), QStringLiteral("left"), -1), 100);
    QCOMPARE(ini.ReadInteger(QStringLiteral("form"), QStringLiteral("top"), -1), 120);
    QCOMPARE(ini.ReadInteger(QStringLiteral("form"), QStringLiteral("width"), -1), 520);
    QCOMPARE(ini.ReadInteger(QStringLiteral("form"), QStringLiteral("hotkeycolumnwidth"), -1), 150);
    QCOMPARE(ini.ReadInteger(QStringLiteral("form"), QStringLiteral("lvItemsheight"), -1), 230);
    QCOMPARE(ini.ReadString(QStringLiteral("settings"), QStringLiteral("Foreign"), {}),
             QStringLiteral("x"));
}

// With no stored layout, Open centres the window on the primary screen.
void TestMainWindow::firstRunCentresTheWindow() {
    TMainWindowFixture f;
    TfrmMain& w = f.Open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // std::nearbyint rounds halves to even in the default mode: for a 1920 screen and a 505
    // window, 960 - 252 = 708.
    const int left =
        int(std::nearbyint(screen.width() / 2.0)) - int(std::nearbyint(w.width() / 2.0));
    const int top =
        int(std::nearbyint(screen.height() / 2.0)) - int(std::nearbyint(w.height() / 2.0));
    QCOMPARE(w.pos(), QPoint(left, top));
    f.Close();
    TIniFile ini(SettingsFilePath());
    // -12345 is a default no stored value would have. Every layout key must be written on Close
    // even on a first run, with the tip flag stored as "0".
    for (const char* key : {"left", "top", "width", "height", "lvItemsheight", "hotkeycolumnwidth"})
        QVERIFY2(ini.ReadInteger(QStringLiteral("form"), QString::fromLatin1(key), -12345) !=
                     -12345,
                 key);
    QCOMPARE(ini.ReadString(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), {}),
             QStringLiteral("0"));
}

void TestMainWindow::listFollowsChangesOfOtherProcesses() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("a")}});
    TfrmMain& w = f.Open();
    QCOMPARE(w.ListModel()->rowCount(), 1);
    // another connection (as another process would) adds a clip and renames the first
    TdmData other;
    // A second connection to the same default database file, as another process would open it.
    other.OpenDatabase(TdmData::DefaultDBPath());
    other.AddText(QStringLiteral("from elsewhere"), {}, false);
    // A filter of one blank lists every clip (see "spaces only") and makes the list search again.
    // That search picks up the other connection's clip.
    w.ui.edtFilter->setText(QStringLiteral(" "));
    QCOMPARE(f.Captions(), QStringList({QStringLiteral("from elsewhere"), QStringLiteral("a")}));
}

// These writes go through the fixture's own store. After ReloadItems the pinned clip is on top
// with its sign, and the others follow newest first.
void TestMainWindow::listFollowsThisProgramsWrites() {
    TMainWindowFixture f;
    const QList<qint64> ids = f.Seed({{ckText, QStringLiteral("a")},
                                      {ckText, QStringLiteral("b")},
                                      {ckText, QStringLiteral("c")}});
    TfrmMain& w = f.Open();
    QCOMPARE(f.Captions(),
             QStringList({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    f.Data.RenameClip(ids.at(0), QStringLiteral("renamed a"));
    f.Data.PinItem(ids.at(1), true);
    f.Data.DeleteItem(ids.at(2));
    f.Data.AddText(QStringLiteral("d"), {}, false);
    w.ReloadItems();
    QCOMPARE(f.Captions(), QStringList({QStringLiteral("\U0001F4CC b"), QStringLiteral("d"),
                                        QStringLiteral("renamed a")}));
    // The test takes the added clip's id as one past the last seeded id, which assumes ids are
    // handed out in sequence with nothing added in between.
    const qint64 d = ids.last() + 1;
    f.Data.MoveItemDown(d);
    w.ReloadItems();
    QCOMPARE(f.Captions(), QStringList({QStringLiteral("\U0001F4CC b"), QStringLiteral("renamed a"),
                                        QStringLiteral("d")}));
}

// Each listed caption must contain the trimmed filter, ignoring case.
void TestMainWindow::anotherWriterDuringRebuild_data() {
    QTest::addColumn<QString>("filter");
    QTest::newRow("word") << "needle";
    QTest::newRow("other case, blanks around") << "  NEEDLE ";
    QTest::newRow("narrow") << "needle 7";
    QTest::newRow("the rows that are deleted") << "hay";
    QTest::newRow("no filter") << "";
    QTest::newRow("nothing") << "zzz";
}

// Another process deletes and re-inserts rows right after the list took its rows and picked
// the matching ones: the list shows that one state of the file, and the next rebuild the new.
void TestMainWindow::anotherWriterDuringRebuild() {
    // Seeds 300 clips: every third is "needle i", the others "hay i".
    QFETCH(QString, filter);
    TMainWindowFixture f;
    QList<TSeedClip> seed;
    for (int i = 0; i < 300; ++i)
        seed.append(
            {ckText, (i % 3 == 0 ? QStringLiteral("needle %1") : QStringLiteral("hay %1")).arg(i)});
    f.Seed(seed);
    TfrmMain& w = f.Open();

    TdmData other;
    other.OpenDatabase(TdmData::DefaultDBPath());
    int round = 0;
    // The hook runs after the list source takes its snapshot, so every rebuild races a writer. It
    // deletes the 150 lowest ids and adds 150 rows tagged with round, the number of the rebuild
    // that ran it.
    w.ListSource()->SetAfterSnapshotHook([&] {
        // the oldest half goes, and as many new rows come first in the list
        other.Connection().Execute(QStringLiteral(
            "DELETE FROM items WHERE id IN (SELECT id FROM items ORDER BY id LIMIT 150)"));
        for (int i = 0; i < 150; ++i)
            other.AddText(QStringLiteral("%1 late %2 %3")
                              .arg(i % 2 ? QStringLiteral("hay") : QStringLiteral("needle"))
                              .arg(round)
                              .arg(i),
                          {}, false);
        ++round;
    });

    const QString wanted = filter.trimmed();
    // Rebuild 0 sets the filter, or reloads when the filter is empty; the later rebuilds reload.
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        if (rebuild == 0 && !filter.isEmpty())
            w.ui.edtFilter->setText(filter);
        else
            w.ReloadItems();
        TClipListModel* model = w.ListModel();
        QSet<qint64> ids;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString caption = model->data(model->index(row, 0), Qt::DisplayRole).toString();
            QVERIFY2(caption.contains(wanted, Qt::CaseInsensitive), qPrintable(caption));
            QVERIFY(model->data(model->index(row, 1), Qt::DisplayRole).isValid());
            ids.insert(model->IdAt(row));
        }
        // A row listed twice would show rows mixed from two states of the file.
        QCOMPARE(ids.size(), model->rowCount()); // no row twice
        // 300 - 150 + 150 = 300 in either state. From rebuild 1 on, the rows added during the
        // previous rebuild must be listed. This is skipped for "zzz" and "needle 7", which no "
        // late " row matches: "needle 0 70" does not contain "needle 7".
        if (wanted.isEmpty())
            QCOMPARE(model->rowCount(), 300); // one whole state of the file
        // from the second rebuild on, the rows the other writer added before it are listed
        if (rebuild > 0 && wanted != QStringLiteral("zzz") && wanted != QStringLiteral("needle 7"))
            QVERIFY(f.Captions().join(u'|').contains(QStringLiteral(" late %1 ").arg(rebuild - 1)));
    }
    // The lambda holds other and round by reference, so it is cleared before those locals end.
    w.ListSource()->SetAfterSnapshotHook({});
}

// A second category, "Work", is made through a separate store before Open. The box lists both
// categories, with the default selected and its rename and remove buttons off.
void TestMainWindow::switchingCategories() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("in default")}});
    {
        // The block ends this store before the window opens.
        TdmData work;
        work.ChangeDatabase(QStringLiteral("Work"));
        work.AddText(QStringLiteral("in work"), {}, false);
    }
    TfrmMain& w = f.Open();
    QComboBox* box = w.ui.cmbCategory;
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->currentText(), QStringLiteral("Default Category"));
    QVERIFY(!w.ui.btRenameCategory->isEnabled());
    QVERIFY(!w.ui.btRemoveCategory->isEnabled());

    // Switching the category moves the fixture's store to "Work" and lists only its clip.
    box->setCurrentIndex(box->findText(QStringLiteral("Work")));
    QCOMPARE(f.Data.CategoryName(), QStringLiteral("Work"));
    QCOMPARE(f.Captions(), QStringList({QStringLiteral("in work")}));
    QVERIFY(w.ui.btRenameCategory->isEnabled());
    QVERIFY(w.ui.btRemoveCategory->isEnabled());
    // A new copy goes into the active category; switching back shows only the default's clip.
    f.Platform.Clipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("new"))}});
    QCOMPARE(f.Captions(), QStringList({QStringLiteral("new"), QStringLiteral("in work")}));

    box->setCurrentIndex(box->findText(QStringLiteral("Default Category")));
    QCOMPARE(f.Captions(), QStringList({QStringLiteral("in default")}));
    QVERIFY(!w.ui.btRenameCategory->isEnabled());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
