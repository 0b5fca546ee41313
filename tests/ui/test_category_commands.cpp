// Adding, renaming, removing and switching categories from the main window on the fake
// platform, with names that differ only in letter case, names the store refuses, and commands
// that fail half way.
#include "MainWindowFixture.h"

#include "FilePermissionsHonoured.h"
#include "ui/CategoryCommands.h"

#include <QComboBox>
#include <QDir>
#include <QToolButton>

namespace {

// Creates categories with one clip each (named after the category) before the window opens.
void MakeCategories(const QStringList& ANames) {
    for (const QString& name : ANames) {
        TdmData data;
        data.ChangeDatabase(name);
        data.AddText(QStringLiteral("in ") + name, {}, false);
    }
}

// Reads the combo box's texts in index order, so comparing two results also checks order. An added
// category must show up as the last entry, not in sorted position.
QStringList BoxItems(TfrmMain& AWindow) {
    QStringList items;
    for (int i = 0; i < AWindow.ui.cmbCategory->count(); ++i)
        items.append(AWindow.ui.cmbCategory->itemText(i));
    return items;
}

// Lists only "*.db" files, sorted by name. A listing taken before a refused or failed command
// equals the one taken after it only if no category file was created, renamed or deleted.
QStringList FilesIn(const QString& AFolder) {
    return QDir(AFolder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
}

// The box selects the open category, the list shows its clips, the buttons fit.
void VerifyConsistent(TMainWindowFixture& AFixture, const QString& ACategory) {
    TfrmMain& w = *AFixture.Window;
    QCOMPARE(w.ui.cmbCategory->currentText(), ACategory);
    QCOMPARE(w.CategoryCommands()->OpenCategory(), ACategory);
    // The open connection's path is built as folder, '/', name, ".db". For example, "Work" must be
    // open at <DataFolder>/Work.db and not at a path differing in letter case.
    QCOMPARE(AFixture.Data.Connection().Path(),
             AFixture.DataFolder() + u'/' + ACategory + QStringLiteral(".db"));
    // Exactly one caption is expected. This check only holds for categories that were filled by
    // MakeCategories or by Seed with the single clip "in <name>".
    QCOMPARE(AFixture.Captions(), QStringList({QStringLiteral("in ") + ACategory}));
    // Only the exact name "Default Category" has rename and remove disabled. Every other name,
    // including a renamed or freshly added one, must have both enabled.
    const bool other = ACategory != QStringLiteral("Default Category");
    QCOMPARE(w.ui.btRenameCategory->isEnabled(), other);
    QCOMPARE(w.ui.btRemoveCategory->isEnabled(), other);
}

void Select(TfrmMain& AWindow, const QString& AName) {
    // findText matches exactly and case-sensitively by default, so callers must pass the name as
    // the box shows it.
    AWindow.ui.cmbCategory->setCurrentIndex(AWindow.ui.cmbCategory->findText(AName));
}

} // namespace

// Each slot ending in _data fills the table of the slot with the same name without it, and QtTest
// runs that slot once per row.
class TestCategoryCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void add_data();
    void add();
    void rename_data();
    void rename();
    void remove_data();
    void remove();
    void removeDefaultIsRefused();
    void buttonsAfterEachSwitch();
    void failures_data();
    void failures();
    void damagedCategoryFile();
};

void TestCategoryCommands::add_data() {
    // An empty optional stands for the user cancelling the name prompt (row "cancel"). A set value
    // is what the user typed.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("created"); // empty: nothing changes
    QTest::addColumn<QString>("warning");
    // Blanks around the answer are trimmed before the name is used, so "  Projects  " creates
    // "Projects".
    QTest::newRow("surrounding spaces")
        << std::optional<QString>(QStringLiteral("  Projects  ")) << "Projects" << QString();
    QTest::newRow("cancel") << std::optional<QString>() << QString() << QString();
    QTest::newRow("spaces only") << std::optional<QString>(QStringLiteral("   ")) << QString()
                                 << "A category name cannot be empty.";
    // "Work" already exists, and names are compared without regard to letter case, so "WORK" is
    // refused as a duplicate.
    QTest::newRow("other letter case") << std::optional<QString>(QStringLiteral("WORK"))
                                       << QString() << "Category already exists.";
    QTest::newRow("default in lower case")
        << std::optional<QString>(QStringLiteral("default category")) << QString()
        << "Category already exists.";
    QTest::newRow("slash") << std::optional<QString>(QStringLiteral("a/b")) << QString()
                           << "A category name cannot contain \"/\" or \"\\\".";
    QTest::newRow("backslash") << std::optional<QString>(QStringLiteral("a\\b")) << QString()
                               << "A category name cannot contain \"/\" or \"\\\".";
    QTest::newRow("dot dot") << std::optional<QString>(QStringLiteral("..")) << QString()
                             << "A category name cannot be \".\" or \"..\".";
    QTest::newRow("control character")
        << std::optional<QString>(QStringLiteral("a\tb")) << QString()
        << "A category name cannot contain control characters.";
    // 245 single-byte characters, one more than the limit the warning names.
    QTest::newRow("too long") << std::optional<QString>(QString(245, u'x')) << QString()
                              << "A category name can be at most 244 bytes long.";
}

void TestCategoryCommands::add() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, created);
    QFETCH(QString, warning);
    TMainWindowFixture f;
    // Seed and MakeCategories both run before Open, so the box lists Default Category and Work
    // when the window starts.
    f.Seed({{ckText, QStringLiteral("in Default Category")}});
    MakeCategories({QStringLiteral("Work")});
    TfrmMain& w = f.Open();
    // Box entries and files are taken before the click, so a refusal can be checked as "nothing
    // changed".
    const QStringList items = BoxItems(w);
    const QStringList files = FilesIn(f.DataFolder());
    f.NameAnswers = {answer};
    w.ui.btNewCategory->click();
    // Exactly one prompt is shown even when the answer is refused; no second attempt is offered.
    QCOMPARE(f.Prompts.size(), 1);
    QCOMPARE(f.Prompts.first().Caption, QStringLiteral("New Category"));
    QCOMPARE(f.Prompts.first().Prompt, QStringLiteral("Category name:"));
    QCOMPARE(f.Prompts.first().Default, QString());
    // An empty "created" covers both cancel and refusal. A warning is expected only when the row
    // names one, so cancel must show no message at all.
    if (created.isEmpty()) {
        QCOMPARE(f.Messages.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty()) {
            QCOMPARE(f.Messages.first().Kind, TMessageKind::Warning);
            QCOMPARE(f.Messages.first().Text, warning);
        }
        QCOMPARE(BoxItems(w), items);
        QCOMPARE(FilesIn(f.DataFolder()), files);
        VerifyConsistent(f, QStringLiteral("Default Category"));
        return;
    }
    QVERIFY(f.Messages.isEmpty());
    QCOMPARE(BoxItems(w), items + QStringList{created}); // appended at the end
    QVERIFY(QFile::exists(f.DataFolder() + u'/' + created + QStringLiteral(".db")));
    QCOMPARE(w.ui.cmbCategory->currentText(), created);
    // Adding also switches the store to the new category, not just the box.
    QCOMPARE(f.Data.CategoryName(), created);
    QVERIFY(f.Captions().isEmpty());
    QVERIFY(w.ui.btRenameCategory->isEnabled());
    // a clip captured now goes into the new category
    f.Platform.Clipboard.Copy({{CF_UNICODETEXT, MakeUnicodeTextBlock(QStringLiteral("fresh"))}});
    QCOMPARE(f.Captions(), QStringList({"fresh"}));
    // Switching back checks that Default Category still holds only its own clip, untouched by the
    // capture.
    Select(w, QStringLiteral("Default Category"));
    VerifyConsistent(f, QStringLiteral("Default Category"));
}

void TestCategoryCommands::rename_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("renamed"); // empty: nothing changes
    QTest::addColumn<QString>("warning");
    QTest::newRow("new name") << std::optional<QString>(QStringLiteral(" Projects ")) << "Projects"
                              << QString();
    QTest::newRow("cancel") << std::optional<QString>() << QString() << QString();
    // "WORK" for "Work" is the same name apart from letter case. It is treated as no change: no
    // warning, and nothing renamed.
    QTest::newRow("same name, other case")
        << std::optional<QString>(QStringLiteral("WORK")) << QString() << QString();
    QTest::newRow("to Default Category")
        << std::optional<QString>(QStringLiteral("Default Category")) << QString()
        << "A category with this name already exists.";
    // "home" collides with the existing "Home" regardless of case, just as "WORK" does in
    // add_data.
    QTest::newRow("to another in other case")
        << std::optional<QString>(QStringLiteral("home")) << QString()
        << "A category with this name already exists.";
    QTest::newRow("spaces only") << std::optional<QString>(QStringLiteral("  ")) << QString()
                                 << "A category name cannot be empty.";
    // "../up" is refused for its slash, so that warning comes before any check on dots.
    QTest::newRow("slash") << std::optional<QString>(QStringLiteral("../up")) << QString()
                           << "A category name cannot contain \"/\" or \"\\\".";
}

void TestCategoryCommands::rename() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, renamed);
    QFETCH(QString, warning);
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("in Default Category")}});
    // Two extra categories let collisions be tested against both Default Category and another user
    // category.
    MakeCategories({QStringLiteral("Work"), QStringLiteral("Home")});
    TfrmMain& w = f.Open();
    // Work is selected first because rename is disabled while Default Category is open.
    Select(w, QStringLiteral("Work"));
    const QStringList items = BoxItems(w);
    const QStringList files = FilesIn(f.DataFolder());
    f.NameAnswers = {answer};
    w.ui.btRenameCategory->click();
    QCOMPARE(f.Prompts.first().Caption, QStringLiteral("Rename Category"));
    QCOMPARE(f.Prompts.first().Prompt, QStringLiteral("New name:"));
    // The prompt offers the current name as its default text.
    QCOMPARE(f.Prompts.first().Default, QStringLiteral("Work"));
    // The message count is checked for every row before branching, so cancel and same-name rows
    // must produce no message.
    QCOMPARE(f.Messages.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(f.Messages.first().Text, warning);
    if (renamed.isEmpty()) {
        QCOMPARE(BoxItems(w), items);
        QCOMPARE(FilesIn(f.DataFolder()), files);
        VerifyConsistent(f, QStringLiteral("Work"));
        return;
    }
    QStringList expected = items;
    // The renamed entry keeps its index in the box, so the order of the other entries stays as it
    // was.
    expected.replace(items.indexOf(QStringLiteral("Work")), renamed);
    QCOMPARE(BoxItems(w), expected);
    // The old file is gone, yet the list still shows "in Work" from a connection on the new path.
    // This proves the file and its clips moved together.
    QVERIFY(!QFile::exists(f.DataFolder() + QStringLiteral("/Work.db")));
    QCOMPARE(f.Data.Connection().Path(), f.DataFolder() + u'/' + renamed + QStringLiteral(".db"));
    QCOMPARE(w.ui.cmbCategory->currentText(), renamed);
    QCOMPARE(f.Captions(), QStringList({"in Work"})); // the clips went with the file
    QVERIFY(w.ui.btRemoveCategory->isEnabled());
}

void TestCategoryCommands::remove_data() {
    // The answer given to the Yes/No confirmation question.
    QTest::addColumn<TAnswer>("answer");
    QTest::newRow("yes") << TAnswer::Yes;
    QTest::newRow("no") << TAnswer::No;
}

// Removing the open category goes to the box's first category, whatever it is.
void TestCategoryCommands::remove() {
    QFETCH(TAnswer, answer);
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("in Default Category")}});
    MakeCategories({QStringLiteral("Work"), QStringLiteral("Home")});
    TfrmMain& w = f.Open();
    Select(w, QStringLiteral("Work"));
    // Captured while Work is open, so the expected remaining entries can be derived from it.
    const QStringList items = BoxItems(w);
    f.Answers = {answer};
    w.ui.btRemoveCategory->click();
    QCOMPARE(f.Questions.size(), 1);
    QCOMPARE(f.Questions.first().Text, QStringLiteral("Delete category \"Work\" and its data?"));
    QCOMPARE(f.Questions.first().Buttons, TQuestionButtons::YesNo);
    // Any answer other than Yes leaves the box unchanged and Work still open.
    if (answer != TAnswer::Yes) {
        QCOMPARE(BoxItems(w), items);
        VerifyConsistent(f, QStringLiteral("Work"));
        return;
    }
    QVERIFY(!QFile::exists(f.DataFolder() + QStringLiteral("/Work.db")));
    QStringList left = items;
    left.removeAll(QStringLiteral("Work"));
    QCOMPARE(BoxItems(w), left);
    // The first remaining entry must be open and show its own single clip, which works only
    // because every category here has exactly one clip.
    VerifyConsistent(f, left.first());
}

void TestCategoryCommands::removeDefaultIsRefused() {
    TMainWindowFixture f;
    MakeCategories({QStringLiteral("Work")});
    TfrmMain& w = f.Open();
    // The command refuses before asking anything. No question is recorded, and the default
    // category's file is still present.
    w.CategoryCommands()->btRemoveCategoryClick(); // the button is disabled; the command refuses
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(f.Messages.first().Text, QStringLiteral("You cannot remove the Default category."));
    QVERIFY(f.Questions.isEmpty());
    QVERIFY(QFile::exists(TdmData::DefaultDBPath()));
}

void TestCategoryCommands::buttonsAfterEachSwitch() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("in Default Category")}});
    MakeCategories({QStringLiteral("Work"), QStringLiteral("Home")});
    TfrmMain& w = f.Open();
    // Work is visited again at the end. The sequence covers switching into Default Category
    // (buttons off), out of it (buttons on), and between two user categories (buttons stay on).
    for (const QString& name : {QStringLiteral("Work"), QStringLiteral("Default Category"),
                                QStringLiteral("Home"), QStringLiteral("Work")}) {
        Select(w, name);
        VerifyConsistent(f, name);
    }
}

void TestCategoryCommands::failures_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("after"); // the category shown afterwards
    // A failed rename stays on Work. A failed remove ends on Default Category, while Work keeps
    // its entry and file. A failed add stays on Work without switching to the new name.
    QTest::newRow("rename") << "rename"
                            << "The category could not be renamed."
                            << "Work";
    QTest::newRow("remove") << "remove"
                            << "The category could not be removed."
                            << "Default Category";
    QTest::newRow("add") << "add"
                         << "The category could not be created."
                         << "Work";
}

// The data folder cannot be written: each command tells why, and box, store, list and buttons
// agree afterwards; every category keeps its file and clips.
void TestCategoryCommands::failures() {
    QFETCH(QString, command);
    QFETCH(QString, error);
    QFETCH(QString, after);
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("in Default Category")}});
    MakeCategories({QStringLiteral("Work")});
    TfrmMain& w = f.Open();
    Select(w, QStringLiteral("Work"));
    const QStringList items = BoxItems(w);
    const QStringList files = FilesIn(f.DataFolder());
    TFilePermissionsHonoured permissions;
    // With only owner read and execute, the folder can be listed and files in it opened, but no
    // file can be created, renamed or deleted there.
    QFile::setPermissions(f.DataFolder(), QFile::ReadOwner | QFile::ExeOwner);
    // Both answers are queued so that whichever command runs finds its prompt or question answered
    // and reaches the failing step.
    f.NameAnswers = {QStringLiteral("Projects")};
    f.Answers = {TAnswer::Yes};
    if (command == QStringLiteral("rename"))
        w.ui.btRenameCategory->click();
    else if (command == QStringLiteral("remove"))
        w.ui.btRemoveCategory->click();
    else
        w.ui.btNewCategory->click();
    // Write permission is restored before the checks, so the later switches run in a writable
    // folder again.
    QFile::setPermissions(f.DataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One error; opening a category in the read-only folder on the way may warn besides that
    // new copies cannot be stored.
    QList<TMessage> errors;
    QList<TMessage> warnings;
    for (const TMessage& message : std::as_const(f.Messages))
        (message.Kind == TMessageKind::Error ? errors : warnings).append(message);
    QCOMPARE(errors.size(), 1);
    // The error text is the headline, a blank line made of "\r\n\r\n", then the reason.
    QVERIFY2(errors.first().Text.startsWith(error + QStringLiteral("\r\n\r\n")),
             qPrintable(errors.first().Text));
    // The four characters are the "\r\n\r\n" separator, so anything longer means at least one
    // character of reason follows it.
    QVERIFY(errors.first().Text.size() > error.size() + 4); // with the reason
    for (const TMessage& warning : std::as_const(warnings))
        QVERIFY2(warning.Text.contains(QStringLiteral("Its folder cannot be written to.")),
                 qPrintable(warning.Text));
    QCOMPARE(BoxItems(w), items);
    QCOMPARE(FilesIn(f.DataFolder()), files);
    VerifyConsistent(f, after);
    // Switching to the other category proves it also kept its file and clip. After Work this goes
    // to Default Category; after Default Category it goes to Work.
    Select(w, after == QStringLiteral("Work") ? QStringLiteral("Default Category")
                                              : QStringLiteral("Work"));
    VerifyConsistent(f, after == QStringLiteral("Work") ? QStringLiteral("Default Category")
                                                        : QStringLiteral("Work"));
}

void TestCategoryCommands::damagedCategoryFile() {
    TMainWindowFixture f;
    f.Seed({{ckText, QStringLiteral("in Default Category")}});
    MakeCategories({QStringLiteral("Work")});
    {
        // Filled with 4096 'x' bytes before Open. Because Select finds "Bad" below, the box lists
        // it like any other category file.
        QFile bad(f.DataFolder() + QStringLiteral("/Bad.db"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(4096, 'x'));
    }
    TfrmMain& w = f.Open();
    // Bad is reached by switching from Work, not directly from startup.
    Select(w, QStringLiteral("Work"));
    Select(w, QStringLiteral("Bad"));
    // Shown as far as it can be read (nothing here), said so, and left as it is.
    QCOMPARE(f.Messages.size(), 1);
    QCOMPARE(f.Messages.first().Kind, TMessageKind::Warning);
    QVERIFY2(f.Messages.first().Text.contains(f.DataFolder() + QStringLiteral("/Bad.db")),
             qPrintable(f.Messages.first().Text));
    QCOMPARE(w.ui.cmbCategory->currentText(), QStringLiteral("Bad"));
    QCOMPARE(w.CategoryCommands()->OpenCategory(), QStringLiteral("Bad"));
    QVERIFY(f.Captions().isEmpty());
    // Remove stays enabled, as for any category other than Default Category.
    QVERIFY(w.ui.btRemoveCategory->isEnabled());
    {
        // The file's bytes are unchanged, so opening the damaged category did not rewrite or
        // replace it.
        QFile bad(f.DataFolder() + QStringLiteral("/Bad.db"));
        QVERIFY(bad.open(QIODevice::ReadOnly));
        QCOMPARE(bad.readAll(), QByteArray(4096, 'x'));
    }
    // Leaving the damaged category restores a fully consistent window on Work.
    Select(w, QStringLiteral("Work"));
    VerifyConsistent(f, QStringLiteral("Work"));
}

QTEST_MAIN(TestCategoryCommands)
#include "test_category_commands.moc"
