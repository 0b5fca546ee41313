// Editing a clip as plain text on the fake platform: the conversion question, what the editor
// shows, what Apply stores, and that nothing but the user's text is ever applied.
#include "MainWindowFixture.h"

#include "store/StoreTestSupport.h"
#include "ui/ClipCommands.h"
#include "ui/ClipEditing.h"
#include "ui/preview/PreviewPane.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Describes one clip to seed. Kind defaults to text, and every formatted part stays empty unless a
// test sets it.
struct TStoredClip {
    TStoredClip(int AKind = ckText, QString AText = {}, QString ATitle = {})
        : Kind(AKind), Text(AText), Title(ATitle) {}
    int Kind;
    QString Text;
    QString Title;
    QString Html, Rtf, Files;
    QByteArray HtmlRaw, RtfRaw, Image;
};

// Stores the clips in the default category before the window opens; returns their ids.
QList<qint64> SeedRows(const QList<TStoredClip>& AClips) {
    TdmData data;
    // Opens the default category directly, before any window exists, so the window's first load
    // sees these rows.
    data.OpenDatabase(TdmData::DefaultDBPath());
    QList<qint64> ids;
    for (const TStoredClip& c : AClips) {
        ids.append(data.AddClip(c.Kind, c.Text, c.Html, c.HtmlRaw, c.Rtf, c.RtfRaw, c.Files,
                                c.Image, {}, {}, false));
        // A title is only written when one is given, so an empty Title leaves the stored title
        // NULL.
        if (!c.Title.isEmpty())
            data.RenameClip(ids.last(), c.Title);
    }
    return ids;
}

// kind|text|html|html_raw|rtf|rtf_raw|files|image of a stored clip.
QString StoredContent(TMainWindowFixture& AFixture, qint64 AId) {
    // value(0) yields an empty string when no row has that id.
    return StoreTest::Dump(AFixture.Data.Connection(),
                           QStringLiteral("SELECT kind, text, html, html_raw, rtf, rtf_raw, files, "
                                          "image FROM items WHERE id=%1")
                               .arg(AId))
        .value(0);
}

QString StoredText(TMainWindowFixture& AFixture, qint64 AId) {
    return StoreTest::ScalarText(AFixture.Data.Connection(),
                                 QStringLiteral("SELECT text FROM items WHERE id=%1").arg(AId));
}

// Types at the end of the editor as a user does.
void Type(TfrmMain& AWindow, const QString& AText) {
    QPlainTextEdit* editor = AWindow.PreviewPane()->memoPreview;
    // keyClicks inserts at the cursor, so the cursor is moved to the end first to append after the
    // shown text.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, AText);
}

QString EditorText(TfrmMain& AWindow) {
    return TClipEditing::EditorText(AWindow.PreviewPane()->memoPreview);
}

} // namespace

class TestClipEditing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data();
    void kinds();
    void plainTextFromAnotherColumn_data();
    void plainTextFromAnotherColumn();
    void editorText_data();
    void editorText();
    void cancelShowsTheStoredClip();
    void applyKeepsTitleAndPlace();
    void applyNoLongerMatchingTheFilter();
    void selectingAnotherClipDropsTheEdit();
    void refillWhileEditing_data();
    void refillWhileEditing();
    void clipGoneWhileEditing();
};

void TestClipEditing::kinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("edited");
    QTest::newRow("text") << int(ckText) << TAnswer::No << false << true;
    // Only formatted kinds ask before conversion. Answering No leaves editing off and the stored
    // clip unchanged.
    QTest::newRow("html, no") << int(ckHtml) << TAnswer::No << true << false;
    QTest::newRow("html, yes") << int(ckHtml) << TAnswer::Yes << true << true;
    QTest::newRow("rtf, no") << int(ckRtf) << TAnswer::No << true << false;
    QTest::newRow("rtf, yes") << int(ckRtf) << TAnswer::Yes << true << true;
}

// Apply turns the clip into plain text, even unchanged, and drops its formatted parts.
void TestClipEditing::kinds() {
    QFETCH(int, kind);
    QFETCH(TAnswer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, edited);
    TMainWindowFixture f;
    TStoredClip clip{kind, QStringLiteral("the words")};
    if (kind == ckHtml) {
        clip.Html = QStringLiteral("<b>the words</b>");
        clip.HtmlRaw = "Version:0.9\r\n<html><body><b>the words</b></body></html>";
    }
    if (kind == ckRtf) {
        clip.Rtf = QStringLiteral("{\\rtf1 the words}");
        clip.RtfRaw = "{\\rtf1 the words}";
    }
    const qint64 id = SeedRows({clip}).first();
    TfrmMain& w = f.Open();
    const QString before = StoredContent(f, id);
    f.Answers = {answer};
    // The single button starts editing and later applies; its text switches between "Edit..." and
    // "Apply".
    w.PreviewPane()->btnEdit_Apply->click();
    QCOMPARE(f.Questions.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(f.Questions.first().Kind, TMessageKind::Warning);
        QCOMPARE(f.Questions.first().Buttons, TQuestionButtons::YesNo);
        QCOMPARE(f.Questions.first().Text,
                 QStringLiteral("Warning! This clip will be converted to plain text.\r\n"
                                "Formatting, colors, images, tables, and links will be lost.\r\n"
                                "Continue?"));
    }
    QCOMPARE(w.ClipEditing()->IsEditing(), edited);
    if (!edited) {
        QCOMPARE(w.PreviewPane()->btnEdit_Apply->text(), QStringLiteral("Edit..."));
        QCOMPARE(StoredContent(f, id), before);
        return;
    }
    QCOMPARE(EditorText(w), QStringLiteral("the words"));
    // Starting an edit writes nothing: the clip count and stored content stay as they were until
    // Apply.
    QCOMPARE(f.StoredClipCount(), 1); // nothing stored before Apply
    QCOMPARE(StoredContent(f, id), before);
    w.PreviewPane()->btnEdit_Apply->click();
    QVERIFY(!w.ClipEditing()->IsEditing());
    // Apply stores the text and empties all six other content columns, even though the text was
    // not changed.
    QCOMPARE(StoredContent(f, id), QStringLiteral("1|the words|NULL|NULL|NULL|NULL|NULL|NULL"));
    QCOMPARE(w.PreviewPane()->btnEdit_Apply->text(), QStringLiteral("Edit..."));
    QVERIFY(w.PreviewPane()->memoPreview->isReadOnly());
    QCOMPARE(w.SelectedClipId(), id);
}

void TestClipEditing::plainTextFromAnotherColumn_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("column");
    QTest::newRow("files") << int(ckFiles) << QStringLiteral("files");
    QTest::newRow("html") << int(ckHtml) << QStringLiteral("html");
    QTest::newRow("rtf") << int(ckRtf) << QStringLiteral("rtf");
}

void TestClipEditing::plainTextFromAnotherColumn() {
    QFETCH(int, kind);
    QFETCH(QString, column);
    TMainWindowFixture f;
    // The clip's text column is left empty, so the editor must fall back to the one column that
    // holds the words.
    TStoredClip clip{kind};
    const QString words = QStringLiteral("from the %1 column").arg(column);
    (column == QStringLiteral("files")  ? clip.Files
     : column == QStringLiteral("html") ? clip.Html
                                        : clip.Rtf) = words;
    const qint64 id = SeedRows({clip}).first();
    TfrmMain& w = f.Open();
    // Yes is queued in case the conversion question is asked for this kind.
    f.Answers = {TAnswer::Yes};
    w.ClipEditing()->StartEditing(id);
    QCOMPARE(EditorText(w), words);
    Type(w, QStringLiteral("!"));
    w.ClipEditing()->ApplyEditing();
    // The stored text is the fallback column's words plus the typed "!", and the source column is
    // cleared.
    QCOMPARE(StoredContent(f, id),
             QStringLiteral("1|%1!|NULL|NULL|NULL|NULL|NULL|NULL").arg(words));
}

void TestClipEditing::editorText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");   // the editor's text
    QTest::addColumn<QString>("typed");   // replaces everything when not null
    QTest::addColumn<QString>("applied"); // the text stored by Apply
    QTest::addColumn<bool>("hadMark");
    // A U+FEFF at the very start is hidden from the editor and put back by Apply. A mark anywhere
    // else is shown and kept as ordinary text.
    const QString mark(QChar(0xFEFF));
    QTest::newRow("byte-order mark") << mark + "abc"
                                     << "abc" << QString() << mark + "abc" << true;
    QTest::newRow("no byte-order mark") << "abc"
                                        << "abc" << QString() << "abc" << false;
    QTest::newRow("mark only inside")
        << "a" + mark << "a" + mark << QString() << "a" + mark << false;
    // Every line break form is normalised to CR LF in the editor and in the store: "\n", "\r" and
    // "\r\n" each become "\r\n".
    QTest::newRow("line breaks become CR LF")
        << "a\nb\rc\r\nd"
        << "a\r\nb\r\nc\r\nd" << QString() << "a\r\nb\r\nc\r\nd" << false;
    QTest::newRow("no-break space kept") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b")
                                         << QString() << QStringLiteral("a\u00A0b") << false;
    QTest::newRow("empty editor") << "words"
                                  << "words"
                                  << ""
                                  << "" << false;
    // Emptying the editor of a clip that began with the mark stores the mark alone.
    QTest::newRow("empty editor, mark") << mark + "w"
                                        << "w"
                                        << "" << mark << true;
    // Typing uses Return between lines, so "one\ntwo" is stored as "one\r\ntwo".
    QTest::newRow("typed lines") << "x"
                                 << "x"
                                 << "one\ntwo"
                                 << "one\r\ntwo" << false;
}

void TestClipEditing::editorText() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, applied);
    QFETCH(bool, hadMark);
    TMainWindowFixture f;
    const qint64 id = SeedRows({{ckText, stored}}).first();
    TfrmMain& w = f.Open();
    // The first click starts editing the only clip, which is selected on open.
    w.ClipEditing()->btnEdit_ApplyClick();
    QCOMPARE(w.ClipEditing()->EditHadLeadingFEFF(), hadMark);
    QCOMPARE(EditorText(w), shown);
    // A null "typed" keeps the shown text. An empty string deletes everything and types nothing.
    if (!typed.isNull()) {
        QPlainTextEdit* editor = w.PreviewPane()->memoPreview;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        const QStringList lines = typed.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, lines.at(i));
        }
    }
    w.ClipEditing()->btnEdit_ApplyClick();
    QCOMPARE(StoredText(f, id), applied);
}

void TestClipEditing::cancelShowsTheStoredClip() {
    TMainWindowFixture f;
    const qint64 id = SeedRows({{ckText, QStringLiteral("stored")}}).first();
    TfrmMain& w = f.Open();
    w.ClipEditing()->StartEditing(id);
    Type(w, QStringLiteral(" and typed"));
    // Cancel writes nothing; the typed words disappear and the preview shows the stored text
    // again.
    w.PreviewPane()->btnCancelEditing->click();
    QVERIFY(!w.ClipEditing()->IsEditing());
    QCOMPARE(StoredText(f, id), QStringLiteral("stored"));
    QCOMPARE(w.PreviewPane()->memoPreview->toPlainText(), QStringLiteral("stored"));
    QVERIFY(w.PreviewPane()->memoPreview->isReadOnly());
    QCOMPARE(w.PreviewPane()->btnEdit_Apply->text(), QStringLiteral("Edit..."));
    QVERIFY(!w.PreviewPane()->btnCancelEditing->isVisibleTo(&w));
    QVERIFY(w.PreviewPane()->InfoLine() != QStringLiteral("Editing plain text"));
}

// A titled clip keeps its caption; an untitled one shows its new text. Both keep their place.
void TestClipEditing::applyKeepsTitleAndPlace() {
    TMainWindowFixture f;
    const QList<qint64> ids = SeedRows({{ckText, QStringLiteral("old a"), QStringLiteral("Title")},
                                        {ckText, QStringLiteral("old b")},
                                        {ckText, QStringLiteral("old c")}});
    TfrmMain& w = f.Open();
    // Each clip goes through select, Edit, type, Apply: first the titled clip, then an untitled
    // one.
    for (qint64 id : {ids.at(0), ids.at(1)}) {
        f.UserSelectsRow(w.ListModel()->RowOf(id));
        w.ClipEditing()->btnEdit_ApplyClick();
        Type(w, QStringLiteral(" new"));
        w.ClipEditing()->btnEdit_ApplyClick();
    }
    // Order is unchanged (c, b, a). The titled clip still shows "Title" although its text became
    // "old a new".
    QCOMPARE(f.Captions(), QStringList({"old c", "old b new", "Title"}));
    QCOMPARE(StoredText(f, ids.at(0)), QStringLiteral("old a new"));
    // The selection ends on the last clip edited.
    QCOMPARE(w.SelectedClipId(), ids.at(1));
}

void TestClipEditing::applyNoLongerMatchingTheFilter() {
    TMainWindowFixture f;
    const qint64 id = SeedRows({{ckText, QStringLiteral("alpha")}}).first();
    TfrmMain& w = f.Open();
    // The filter "alp" matches, so the only clip is listed and selected before editing.
    w.ui.edtFilter->setText(QStringLiteral("alp"));
    QCOMPARE(w.SelectedClipId(), id);
    w.ClipEditing()->btnEdit_ApplyClick();
    // selectAll makes the typed "beta" replace "alpha" instead of appending to it.
    w.PreviewPane()->memoPreview->selectAll();
    QTest::keyClicks(w.PreviewPane()->memoPreview, QStringLiteral("beta"));
    w.ClipEditing()->btnEdit_ApplyClick();
    QCOMPARE(StoredText(f, id), QStringLiteral("beta"));
    // The new text no longer matches "alp", so after Apply the list is empty, nothing is selected
    // and the preview is hidden.
    QVERIFY(f.Captions().isEmpty());
    QCOMPARE(w.SelectedClipId(), 0);
    QVERIFY(w.ui.pnlPreviewHost->isHidden());
}

void TestClipEditing::selectingAnotherClipDropsTheEdit() {
    TMainWindowFixture f;
    const QList<qint64> ids =
        SeedRows({{ckText, QStringLiteral("one")}, {ckText, QStringLiteral("two")}});
    TfrmMain& w = f.Open();
    w.ClipEditing()->StartEditing(ids.at(1));
    Type(w, QStringLiteral(" typed"));
    // Choosing another row ends the edit without any question and throws away the typed words.
    f.UserSelectsRow(w.ListModel()->RowOf(ids.at(0)));
    QVERIFY(!w.ClipEditing()->IsEditing());
    QVERIFY(f.Questions.isEmpty());
    QCOMPARE(w.PreviewPane()->memoPreview->toPlainText(), QStringLiteral("one"));
    QVERIFY(w.PreviewPane()->memoPreview->isReadOnly());
    QCOMPARE(StoredText(f, ids.at(1)), QStringLiteral("two"));
    // With no edit active, ApplyEditing stores nothing, so the dropped text cannot be applied
    // later.
    w.ClipEditing()->ApplyEditing(); // nothing left to apply
    QCOMPARE(StoredText(f, ids.at(1)), QStringLiteral("two"));
}

// A refill while editing leaves the editor, its text and the state alone; Apply stores what the
// user typed, before and after the refill.
void TestClipEditing::refillWhileEditing_data() {
    QTest::addColumn<QString>("refill");
    QTest::addColumn<bool>("listed"); // the edited clip is listed afterwards
    // Each row triggers a reload of the list by a different route. "trim" drives the same capture
    // as "capture", and only "capture" checks the clipboard afterwards.
    QTest::newRow("clip captured") << QStringLiteral("capture") << true;
    QTest::newRow("search keystroke") << QStringLiteral("search") << true;
    QTest::newRow("search hides the clip") << QStringLiteral("hide") << false;
    QTest::newRow("pin command") << QStringLiteral("pin") << true;
    QTest::newRow("new clip trims others") << QStringLiteral("trim") << true;
}

void TestClipEditing::refillWhileEditing() {
    QFETCH(QString, refill);
    QFETCH(bool, listed);
    TMainWindowFixture f;
    const QList<qint64> ids =
        SeedRows({{ckText, QStringLiteral("other")}, {ckText, QStringLiteral("edited")}});
    TfrmMain& w = f.Open();
    // The last seeded clip is listed first and is selected when the window opens.
    QCOMPARE(w.SelectedClipId(), ids.at(1));
    w.ClipEditing()->btnEdit_ApplyClick();
    Type(w, QStringLiteral(" by hand"));
    if (refill == QStringLiteral("capture") || refill == QStringLiteral("trim")) {
        f.Platform.Clipboard.Copy(
            {{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("captured meanwhile"))}});
        QCOMPARE(f.StoredClipCount(), 3);
        QCOMPARE(f.Captions().first(), QStringLiteral("captured meanwhile"));
    } else if (refill == QStringLiteral("search")) {
        // "e" matches both clips, while "oth" matches only "other", which hides the edited clip
        // and clears the selection.
        QTest::keyClicks(w.ui.edtFilter, QStringLiteral("e"));
    } else if (refill == QStringLiteral("hide")) {
        QTest::keyClicks(w.ui.edtFilter, QStringLiteral("oth"));
    } else if (refill == QStringLiteral("pin")) {
        // Pin acts on the selected clip, which here is the one being edited.
        w.ClipCommands()->btnPinClick();
    }
    QVERIFY(w.ClipEditing()->IsEditing());
    QCOMPARE(w.ClipEditing()->EditingClipId(), ids.at(1));
    QCOMPARE(EditorText(w), QStringLiteral("edited by hand"));
    QVERIFY(!w.PreviewPane()->memoPreview->isReadOnly());
    QVERIFY(w.PreviewPane()->memoPreview->isVisibleTo(&w));
    QCOMPARE(w.PreviewPane()->InfoLine(), QStringLiteral("Editing plain text"));
    QCOMPARE(w.PreviewPane()->btnEdit_Apply->text(), QStringLiteral("Apply"));
    QCOMPARE(w.SelectedClipId(), listed ? ids.at(1) : 0);
    // the clipboard still holds what the other program copied
    if (refill == QStringLiteral("capture"))
        QCOMPARE(TextOfUnicodeTextBlock(f.Platform.Clipboard.Content().value(CF_UNICODETEXT)),
                 QStringLiteral("captured meanwhile"));

    // Typing more after the reload proves the editor is still live. The stored text must contain
    // both typed parts, and the other clip stays untouched.
    Type(w, QStringLiteral(", more"));
    w.PreviewPane()->btnEdit_Apply->click();
    QVERIFY(!w.ClipEditing()->IsEditing());
    QCOMPARE(StoredText(f, ids.at(1)), QStringLiteral("edited by hand, more"));
    QCOMPARE(StoredText(f, ids.at(0)), QStringLiteral("other"));
}

// The clip vanished (another program deleted it): the next refill ends the edit.
void TestClipEditing::clipGoneWhileEditing() {
    TMainWindowFixture f;
    const QList<qint64> ids =
        SeedRows({{ckText, QStringLiteral("one")}, {ckText, QStringLiteral("two")}});
    TfrmMain& w = f.Open();
    w.ClipEditing()->StartEditing(ids.at(1));
    {
        // A separate connection deletes the row outside the window, and the block closes it before
        // the window reloads.
        TSqliteConnection other;
        other.Open(TdmData::DefaultDBPath());
        other.Execute(QStringLiteral("DELETE FROM items WHERE id=%1").arg(ids.at(1)));
    }
    // Only this reload discovers the missing row; it ends the edit and makes the preview read-only
    // again.
    w.ReloadItems();
    QVERIFY(!w.ClipEditing()->IsEditing());
    QCOMPARE(f.Captions(), QStringList({"one"}));
    QVERIFY(w.PreviewPane()->memoPreview->isReadOnly());
}

QTEST_MAIN(TestClipEditing)
#include "test_clip_editing.moc"
