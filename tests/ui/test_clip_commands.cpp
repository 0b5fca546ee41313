// The toolbar's clip commands on the fake platform: what each does to the store, the list, the
// selection and the clipboard.
#include "MainWindowFixture.h"

#include "store/StoreTestSupport.h"
#include "ui/ClipCommands.h"
#include "ui/ClipEditing.h"
#include "ui/preview/PreviewPane.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using TCommand = void (TClipCommands::*)();
// Registering the pointer-to-member type lets it be used as a QtTest data column.
Q_DECLARE_METATYPE(TCommand)

namespace {

// Dumps every stored field that a command could change, ordered by id. Comparing two dumps detects
// any change to title, text, pin, order or hotkey.
QStringList StoredRows(TMainWindowFixture& AFixture) {
    return StoreTest::Dump(AFixture.Data.Connection(),
                           QStringLiteral("SELECT id, kind, title, text, pinned, sort_index, "
                                          "hotkey_text FROM items ORDER BY id"));
}

// Maps the id to its current row through the list model and selects that row the way a user would.
// The comparison fails early if the selection did not land on the clip.
void SelectId(TMainWindowFixture& AFixture, qint64 AId) {
    AFixture.UserSelectsRow(AFixture.Window->ListModel()->RowOf(AId));
    QCOMPARE(AFixture.Window->SelectedClipId(), AId);
}

} // namespace

class TestClipCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutSelection_data();
    void withoutSelection();
    void pinAndUnpin();
    void moveAtTheBlockEdges_data();
    void moveAtTheBlockEdges();
    void moveWithFilter();
    void clearAll_data();
    void clearAll();
    void newEmptyClip();
    void rename_data();
    void rename();
    void removeClip();
};

void TestClipCommands::withoutSelection_data() {
    QTest::addColumn<TCommand>("command");
    QTest::newRow("remove") << &TClipCommands::btnDeleteClick;
    QTest::newRow("rename") << &TClipCommands::btnRenameClipClick;
    QTest::newRow("pin") << &TClipCommands::btnPinClick;
    QTest::newRow("move up") << &TClipCommands::btnMoveUpClick;
    QTest::newRow("move down") << &TClipCommands::btnMoveDownClick;
}

void TestClipCommands::withoutSelection() {
    QFETCH(TCommand, command);
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("a")},
            {ckText, QStringLiteral("b")},
            {ckText, QStringLiteral("c")}});
    TfrmMain& w = f.Open();
    // A selected clip id of 0 means nothing is selected.
    w.ui.lvItems->selectionModel()->clearSelection();
    QCOMPARE(w.SelectedClipId(), 0);
    const QStringList before = StoredRows(f);
    // A name answer is queued so that a wrongly shown rename prompt would not block. The empty
    // Prompts check below then catches it.
    f.NameAnswers = {QStringLiteral("renamed")};
    (w.ClipCommands()->*command)();
    QCOMPARE(StoredRows(f), before);
    QVERIFY(f.Prompts.isEmpty());
    QVERIFY(f.Questions.isEmpty());
    QCOMPARE(w.SelectedClipId(), 0);
}

// Pinning moves a clip to the pinned block; unpinning puts it back where its number places it
// among the unpinned clips, which here is the middle.
void TestClipCommands::pinAndUnpin() {
    TMainWindowFixture f;
    // Seed returns ids in insertion order. The list shows the newest first, so captions read c, b,
    // a and ids.at(1) is the middle row.
    const QList<qint64> ids = f.Seed({{ckText, QStringLiteral("a")},
                                      {ckText, QStringLiteral("b")},
                                      {ckText, QStringLiteral("c")}});
    TfrmMain& w = f.Open();
    QCOMPARE(f.Captions(), QStringList({"c", "b", "a"}));
    SelectId(f, ids.at(1));
    w.ClipCommands()->btnPinClick();
    // Pinning prefixes the caption with the pin mark and moves b above every unpinned clip, while
    // the selection follows it.
    QCOMPARE(f.Captions(), QStringList({QStringLiteral("\U0001F4CC b"), "c", "a"}));
    QCOMPARE(w.SelectedClipId(), ids.at(1));
    // As the only pinned clip, b is first in its block, so Move Up is disabled.
    QVERIFY(!w.ui.btnMoveUp->isEnabled());

    w.ClipCommands()->btnPinClick();
    // Unpinning returns b to its place between c and a, and both move buttons become enabled.
    QCOMPARE(f.Captions(), QStringList({"c", "b", "a"}));
    QCOMPARE(w.SelectedClipId(), ids.at(1));
    QVERIFY(w.ui.btnMoveUp->isEnabled());
    QVERIFY(w.ui.btnMoveDown->isEnabled());
}

void TestClipCommands::moveAtTheBlockEdges_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("after");
    // The seed order u1, u2, p1, p2, with the last two pinned, lists as p2, p1, u2, u1. Rows 1 and
    // 2 sit on either side of the block border.
    const QString p1 = QStringLiteral("\U0001F4CC p1");
    const QString p2 = QStringLiteral("\U0001F4CC p2");
    // Moving row 2 (u2) up or row 1 (p1) down would cross the border, so nothing moves. Moves
    // inside a block swap the two neighbours.
    QTest::newRow("up on the first unpinned") << 2 << true << QStringList({p2, p1, "u2", "u1"});
    QTest::newRow("down on the last pinned") << 1 << false << QStringList({p2, p1, "u2", "u1"});
    QTest::newRow("up inside the pinned") << 1 << true << QStringList({p1, p2, "u2", "u1"});
    QTest::newRow("down inside the unpinned") << 2 << false << QStringList({p2, p1, "u1", "u2"});
}

void TestClipCommands::moveAtTheBlockEdges() {
    QFETCH(int, row);
    QFETCH(bool, up);
    QFETCH(QStringList, after);
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("u1")},
            {ckText, QStringLiteral("u2")},
            {ckText, QStringLiteral("p1"), {}, {}, true},
            {ckText, QStringLiteral("p2"), {}, {}, true}});
    TfrmMain& w = f.Open();
    f.UserSelectsRow(row);
    const qint64 id = w.SelectedClipId();
    // The button is enabled even at the block edge, so the command itself must refuse to cross
    // into the other block.
    QVERIFY(up ? w.ui.btnMoveUp->isEnabled() : w.ui.btnMoveDown->isEnabled());
    if (up)
        w.ClipCommands()->btnMoveUpClick();
    else
        w.ClipCommands()->btnMoveDownClick();
    QCOMPARE(f.Captions(), after);
    // After a swap, or after a refused move, the same clip stays selected.
    QCOMPARE(w.SelectedClipId(), id);
}

// With a filter, a move swaps with the neighbour in the store's order, which the filter may hide.
void TestClipCommands::moveWithFilter() {
    TMainWindowFixture f;
    // The store orders these as x two, hidden, x one. The filter "x" hides the middle one.
    const QList<qint64> ids = f.Seed({{ckText, QStringLiteral("x one")},
                                      {ckText, QStringLiteral("hidden")},
                                      {ckText, QStringLiteral("x two")}});
    TfrmMain& w = f.Open();
    w.ui.edtFilter->setText(QStringLiteral("x"));
    QCOMPARE(f.Captions(), QStringList({"x two", "x one"}));
    SelectId(f, ids.at(0));
    // x one swaps with "hidden", its neighbour in the store, so the filtered view looks the same.
    // Clearing the filter shows x one above hidden.
    w.ClipCommands()->btnMoveUpClick();
    QCOMPARE(f.Captions(), QStringList({"x two", "x one"}));
    QCOMPARE(w.SelectedClipId(), ids.at(0));
    w.ui.edtFilter->clear();
    QCOMPARE(f.Captions(), QStringList({"x two", "x one", "hidden"}));
}

void TestClipCommands::clearAll_data() {
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("cancel") << TAnswer::Cancel << false;
    QTest::newRow("ok") << TAnswer::Ok << true;
}

void TestClipCommands::clearAll() {
    QFETCH(TAnswer, answer);
    QFETCH(bool, cleared);
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("plain")},
            {ckText, QStringLiteral("pinned"), {}, {}, true},
            {ckText, QStringLiteral("with hotkey"), {}, {}, false, QStringLiteral("Ctrl+K")}});
    TfrmMain& w = f.Open();
    const QStringList before = StoredRows(f);
    // A row is selected so the cancel case can check the selection survives.
    f.UserSelectsRow(1);
    f.Answers = {answer};
    w.ClipCommands()->btnClearAllClick();
    QCOMPARE(f.Questions.size(), 1);
    QCOMPARE(f.Questions.first().Kind, TMessageKind::Warning);
    QCOMPARE(f.Questions.first().Buttons, TQuestionButtons::OkCancel);
    QCOMPARE(f.Questions.first().Text,
             QStringLiteral("Are you sure to remove all clips in this category"));
    if (!cleared) {
        QCOMPARE(StoredRows(f), before);
        QCOMPARE(f.Captions().size(), 3);
        QVERIFY(w.SelectedClipId() != 0);
        return;
    }
    // Pinned clips and clips with a hotkey are removed as well; the count drops to zero.
    QCOMPARE(f.StoredClipCount(), 0);
    QVERIFY(f.Captions().isEmpty());
    QCOMPARE(w.SelectedClipId(), 0);
    // With nothing selected the preview is hidden and Delete is off. Clear All stays enabled on an
    // empty list.
    QVERIFY(w.ui.pnlPreviewHost->isHidden());
    QVERIFY(!w.ui.btnDelete->isEnabled());
    QVERIFY(w.ui.btnClearAll->isEnabled());
}

void TestClipCommands::newEmptyClip() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("older")}});
    TfrmMain& w = f.Open();
    w.ClipCommands()->btnNewClick();
    // The new clip is stored immediately and appears at row 0, above the older clip.
    QCOMPARE(f.StoredClipCount(), 2);
    const qint64 id = w.ListModel()->IdAt(0);
    QCOMPARE(w.SelectedClipId(), id);
    // selected as by the user: on the clipboard
    QCOMPARE(TextOfUnicodeTextBlock(f.Platform.Clipboard.Content().value(CF_UNICODETEXT)),
             QStringLiteral(" "));
    QVERIFY(w.ClipEditing()->IsEditing());
    QCOMPARE(w.ClipEditing()->EditingClipId(), id);
    TPreviewPane* pane = w.PreviewPane();
    // The preview's editor opens writable, showing the clip's single space, with Apply and Cancel
    // offered.
    QVERIFY(!pane->memoPreview->isReadOnly());
    QVERIFY(pane->memoPreview->isVisibleTo(&w));
    QCOMPARE(pane->memoPreview->toPlainText(), QStringLiteral(" "));
    QCOMPARE(pane->InfoLine(), QStringLiteral("Editing plain text"));
    QCOMPARE(pane->btnEdit_Apply->text(), QStringLiteral("Apply"));
    QVERIFY(pane->btnCancelEditing->isVisibleTo(&w));
}

void TestClipCommands::rename_data() {
    QTest::addColumn<QString>("title");    // stored before
    QTest::addColumn<QString>("proposal"); // what the prompt offers
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QVariant>("stored"); // the title afterwards, null for NULL
    QTest::addColumn<QString>("caption");
    // The proposal for an untitled clip is its text with the line break turned into a space:
    // "first line\r\nsecond" becomes "first line second".
    const QString summary = QStringLiteral("first line second");
    QTest::newRow("ok") << QString() << summary << std::optional<QString>(QStringLiteral(" Name "))
                        << QVariant(QStringLiteral("Name")) << QStringLiteral("Name");
    QTest::newRow("cancel, untitled")
        << QString() << summary << std::optional<QString>() << QVariant() << summary;
    QTest::newRow("cancel, titled")
        << QStringLiteral("Old") << QStringLiteral("Old") << std::optional<QString>()
        << QVariant(QStringLiteral("Old")) << QStringLiteral("Old");
    QTest::newRow("ok with the proposal")
        << QString() << summary << std::optional<QString>(summary) << QVariant(summary) << summary;
    // An answer of blanks stores an empty title, not NULL, and the caption falls back to the text
    // summary.
    QTest::newRow("blanks") << QStringLiteral("Old") << QStringLiteral("Old")
                            << std::optional<QString>(QStringLiteral("   "))
                            << QVariant(QStringLiteral("")) << summary;
}

void TestClipCommands::rename() {
    QFETCH(QString, title);
    QFETCH(QString, proposal);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QVariant, stored);
    QFETCH(QString, caption);
    TMainWindowFixture f;
    const QList<qint64> ids = f.Seed({{ckText, QStringLiteral("first line\r\nsecond"), title},
                                      {ckText, QStringLiteral("other")}});
    TfrmMain& w = f.Open();
    SelectId(f, ids.at(0));
    f.NameAnswers = {answer};
    w.ClipCommands()->btnRenameClipClick();
    QCOMPARE(f.Prompts.size(), 1);
    QCOMPARE(f.Prompts.first().Caption, QStringLiteral("Rename Clip"));
    QCOMPARE(f.Prompts.first().Prompt, QStringLiteral("Clip name:"));
    QCOMPARE(f.Prompts.first().Default, proposal);
    const QStringList titles = StoreTest::Dump(
        f.Data.Connection(), QStringLiteral("SELECT title FROM items WHERE id=%1").arg(ids.at(0)));
    // The dump renders a SQL NULL as the text "NULL", so a null QVariant in the table means the
    // title was never set.
    QCOMPARE(titles.first(), stored.isNull() ? QStringLiteral("NULL") : stored.toString());
    // The caption is read at the clip's current row, since renaming must not move the clip.
    QCOMPARE(f.Captions().at(w.ListModel()->RowOf(ids.at(0))), caption);
    QCOMPARE(w.SelectedClipId(), ids.at(0));
}

void TestClipCommands::removeClip() {
    TMainWindowFixture f;
    const QList<qint64> ids =
        f.Seed({{ckText, QStringLiteral("keep")}, {ckText, QStringLiteral("remove me")}});
    TfrmMain& w = f.Open();
    SelectId(f, ids.at(1));
    w.ClipCommands()->btnDeleteClick();
    QVERIFY(f.Questions.isEmpty()); // no confirmation
    QCOMPARE(f.Captions(), QStringList({"keep"}));
    QCOMPARE(w.SelectedClipId(), 0);
    QVERIFY(w.ui.pnlPreviewHost->isHidden());
    for (QToolButton* b : {w.ui.btnDelete, w.ui.btnPin, w.ui.btnRenameClip, w.ui.btnMoveUp})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
}

QTEST_MAIN(TestClipCommands)
#include "test_clip_commands.moc"
