// Categories are database files in the data folder: the folder itself, the name-to-file rule,
// the names that must not leave the folder, and switching and closing files.
#include "FilePermissionsHonoured.h"
#include "StoreTestSupport.h"
#include "capture/CapturedClip.h"
#include "store/CategoryOpening.h"
#include "store/DataFolder.h"
#include "store/uData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

// Qt Test runs init() before and cleanup() after every slot, so each test starts with its own
// temporary folder and a data folder that does not exist yet.
class TestCategories : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dataFolderIsCreatedWithParents();
    void categoryPath_data();
    void categoryPath();
    void refusedName_data();
    void refusedName();
    void changeDatabaseCreatesAndSwitches();
    void changingToTheOpenCategoryMigratesAgain();
    void closeDatabaseTwice();
    void categoryNameOpensNothing();
    void damagedCategoryFile();
    void clearAllLeavesAnUnwritableCategory_data();
    void clearAllLeavesAnUnwritableCategory();

private:
    // The folder the store is expected to use: XDG_DATA_HOME, which init() sets to FBase, followed
    // by "Stashwell".
    QString DataFolder() const { return FBase + QStringLiteral("/Stashwell"); }
    QStringList DatabaseFiles() const; // every *.db under the temporary folder, relative

    // Owned here and reset in cleanup(), which deletes the temporary folder together with every
    // category file a test made in it.
    std::unique_ptr<QTemporaryDir> FDir;
    QString FBase;
};

void TestCategories::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // The user's data folder, not yet existing, two levels below the temporary folder.
    FBase = FDir->filePath(QStringLiteral("home/share"));
    // Set before each test runs, so every folder and category path the store works out lands
    // inside the temporary folder.
    qputenv("XDG_DATA_HOME", FBase.toLocal8Bit());
}

void TestCategories::cleanup() {
    FDir.reset();
}

// Searches every subfolder, hidden files included, so it also finds a database made outside the
// data folder but still under the temporary folder. Sorting makes the comparisons independent of
// directory order, and entries read like "home/share/Stashwell/Work.db".
QStringList TestCategories::DatabaseFiles() const {
    QStringList files;
    QDirIterator it(FDir->path(), {QStringLiteral("*.db")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(FDir->path()).relativeFilePath(it.next()));
    files.sort();
    return files;
}

void TestCategories::dataFolderIsCreatedWithParents() {
    // Neither home nor share exists yet, so the next call must create all three levels.
    QVERIFY(!QDir(FBase).exists());
    QCOMPARE(GetDataFolder(), DataFolder());
    QVERIFY(QDir(DataFolder()).exists());
    QCOMPARE(TdmData::CategoriesDir(), DataFolder());
    QCOMPARE(SettingsFilePath(), DataFolder() + QStringLiteral("/settings.ini"));

    const QString nested = FDir->filePath(QStringLiteral("a/b/c"));
    // Three missing levels are created at once. The second call, on a folder that now exists,
    // returns the same path rather than failing.
    QCOMPARE(EnsureFolder(nested), nested);
    QVERIFY(QDir(nested).exists());
    QCOMPARE(EnsureFolder(nested), nested);

    // Asking again after the folder was removed creates it again.
    QVERIFY(QDir(FBase).removeRecursively());
    // DefaultDBPath brings the folder back as well, not only GetDataFolder.
    QCOMPARE(TdmData::DefaultDBPath(), DataFolder() + QStringLiteral("/Default Category.db"));
    QVERIFY(QDir(DataFolder()).exists());
}

// Each row pairs a category name with the file expected directly in the data folder. Names that
// trim to nothing fall back to the default category file.
void TestCategories::categoryPath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    QTest::newRow("padded") << QStringLiteral("  Work  ") << QStringLiteral("Work.db");
    QTest::newRow("control characters trimmed")
        << QStringLiteral("\tWork\r\n") << QStringLiteral("Work.db");
    QTest::newRow("empty") << QString() << QStringLiteral("Default Category.db");
    QTest::newRow("blank") << QStringLiteral("  \t ") << QStringLiteral("Default Category.db");
    QTest::newRow("letter case kept") << QStringLiteral("My Work") << QStringLiteral("My Work.db");
    // Consecutive dots are accepted inside a name. Only a name that trims to "." or ".." is
    // refused, as the rows of refusedName_data show.
    QTest::newRow("dots inside") << QStringLiteral("v1..2") << QStringLiteral("v1..2.db");
    QTest::newRow("non-ascii") << QStringLiteral("R\u00e9sum\u00e9 \u65e5\u672c")
                               << QStringLiteral("R\u00e9sum\u00e9 \u65e5\u672c.db");
}

void TestCategories::categoryPath() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(TdmData::CategoryDBPath(name), DataFolder() + u'/' + file);
    // A blank name must give the very path that DefaultDBPath returns.
    if (file == QStringLiteral("Default Category.db"))
        QCOMPARE(TdmData::CategoryDBPath(name), TdmData::DefaultDBPath());
}

// Separators, dot names and NUL would put the file outside the data folder or cut its name short.
// The padded row shows that the check applies after trimming.
void TestCategories::refusedName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("padded dot dot") << QStringLiteral(" .. ");
    QTest::newRow("parent folder") << QStringLiteral("../escape");
    QTest::newRow("absolute path") << QStringLiteral("/var/tmp/outside");
    QTest::newRow("NUL inside") << (QStringLiteral("cut") + QChar(0) + QStringLiteral("here"));
}

void TestCategories::refusedName() {
    QFETCH(QString, name);
    // CategoryDBPath on its own must already refuse the name with a TStoreError. The exception's
    // what() text is printed if the message differs.
    try {
        TdmData::CategoryDBPath(name);
        QFAIL("the name should be refused");
    } catch (const TStoreError& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("is not allowed")), e.what());
    }

    // The same name goes through ChangeDatabase, with Work opened first, so the effect on an open
    // file can be seen.
    TdmData dm;
    dm.ChangeDatabase(QStringLiteral("Work"));
    QVERIFY_THROWS_EXCEPTION(TStoreError, dm.ChangeDatabase(name));
    // The failed switch has closed the previous file and remembers the name it was given.
    QVERIFY(!dm.IsOpen());
    // The remembered name is the trimmed one: " .. " is kept as "..".
    QCOMPARE(dm.CategoryName(), TrimClipText(name));
    // Only Work.db exists. A file that "../escape" would make one level up, at home/share, would
    // show here too, because the search covers the whole temporary folder.
    QCOMPARE(DatabaseFiles(), QStringList{"home/share/Stashwell/Work.db"});
}

void TestCategories::changeDatabaseCreatesAndSwitches() {
    TdmData dm;
    // A fresh store has no category name until one is chosen.
    QCOMPARE(dm.CategoryName(), QString());
    dm.ChangeDatabase(QStringLiteral("  Work "));
    QCOMPARE(dm.CategoryName(), QStringLiteral("Work"));
    QVERIFY(dm.IsOpen());
    QCOMPARE(dm.Connection().Path(), DataFolder() + QStringLiteral("/Work.db"));
    QVERIFY(QFile::exists(DataFolder() + QStringLiteral("/Work.db")));
    // A new file gets the full schema at once: 18 item columns and four idx_items_ indexes.
    QCOMPARE(ItemColumns(dm.Connection()).size(), 18);
    QCOMPARE(Scalar(dm.Connection(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE "
                                                    "type='index' AND name LIKE 'idx_items_%'")),
             4);
    // synchronous 2 is FULL. busy_timeout is in milliseconds, so a locked file is retried for ten
    // seconds.
    QCOMPARE(Scalar(dm.Connection(), QStringLiteral("PRAGMA synchronous")), 2);
    QCOMPARE(ScalarText(dm.Connection(), QStringLiteral("PRAGMA journal_mode")),
             QStringLiteral("delete"));
    QCOMPARE(Scalar(dm.Connection(), QStringLiteral("PRAGMA busy_timeout")), 10000);
    // Only Work gets this clip, which lets the checks below show that each category keeps its rows
    // in its own file.
    dm.AddText(QStringLiteral("in work"), QString(), false);

    dm.ChangeDatabase(QStringLiteral("Home"));
    QCOMPARE(dm.Connection().Path(), DataFolder() + QStringLiteral("/Home.db"));
    // Home is a new file, so it starts with no items.
    QCOMPARE(Scalar(dm.Connection(), QStringLiteral("SELECT COUNT(*) FROM items")), 0);

    dm.ChangeDatabase(QStringLiteral("Work"));
    QCOMPARE(ScalarText(dm.Connection(), QStringLiteral("SELECT text FROM items")),
             QStringLiteral("in work"));
    // another letter case is the same category: its file, never a second one
    dm.ChangeDatabase(QStringLiteral("WORK"));
    QCOMPARE(dm.Connection().Path(), DataFolder() + QStringLiteral("/Work.db"));
    QCOMPARE(ScalarText(dm.Connection(), QStringLiteral("SELECT text FROM items")),
             QStringLiteral("in work"));

    // A name made only of spaces selects the default category, both its name and its file.
    dm.ChangeDatabase(QStringLiteral(" "));
    QCOMPARE(dm.CategoryName(), QStringLiteral("Default Category"));
    QCOMPARE(dm.Connection().Path(), TdmData::DefaultDBPath());
    // The switches left three files, listed sorted, and none for "WORK".
    QCOMPARE(DatabaseFiles(),
             (QStringList{"home/share/Stashwell/Default Category.db",
                          "home/share/Stashwell/Home.db", "home/share/Stashwell/Work.db"}));
}

void TestCategories::changingToTheOpenCategoryMigratesAgain() {
    TdmData dm;
    dm.ChangeDatabase(QStringLiteral("Work"));
    dm.AddText(QStringLiteral("a"), QString(), false);
    dm.AddText(QStringLiteral("b"), QString(), false); // 0 is a place like any other
    // Inserted straight into the table without a sort_index, as an unnumbered row.
    dm.Connection().Execute(QStringLiteral("INSERT INTO items(kind, text, created_at) "
                                           "VALUES(1, 'unplaced', '2020-01-01T00:00:00')"));
    // Switching to the category that is already open reopens it and numbers that row. It gets -1,
    // one below b's 0.
    dm.ChangeDatabase(QStringLiteral("Work"));
    QCOMPARE(Dump(dm.Connection(), QStringLiteral("SELECT text, sort_index FROM items ORDER BY "
                                                  "id")),
             (QStringList{"a|1", "b|0", "unplaced|-1"}));
}

void TestCategories::closeDatabaseTwice() {
    TdmData dm;
    // Closing with nothing open must not throw, and neither must the second close below.
    dm.CloseDatabase(); // nothing open yet
    dm.ChangeDatabase(QStringLiteral("Work"));
    dm.AddText(QStringLiteral("a"), QString(), false);
    dm.CloseDatabase();
    QVERIFY(!dm.IsOpen());
    dm.CloseDatabase();
    QVERIFY(!dm.IsOpen());
    // Closing keeps the category name; only the file is released.
    QCOMPARE(dm.CategoryName(), QStringLiteral("Work"));
    // Closed means released: the file can be renamed away and no journal is left behind.
    const QString path = DataFolder() + QStringLiteral("/Work.db");
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    QVERIFY(QFile::rename(path, DataFolder() + QStringLiteral("/Renamed.db")));
    // Opening the renamed file as a category finds the clip added before the close, so that clip
    // was written to the file.
    dm.ChangeDatabase(QStringLiteral("Renamed"));
    QCOMPARE(ScalarText(dm.Connection(), QStringLiteral("SELECT text FROM items")),
             QStringLiteral("a"));
}

void TestCategories::categoryNameOpensNothing() {
    TdmData dm;
    // Opened by path, as at start-up, so no category name is set.
    dm.OpenDatabase(TdmData::DefaultDBPath());
    QCOMPARE(dm.CategoryName(), QString()); // the start-up open goes by path
    dm.SetCategoryName(QStringLiteral("Other"));
    QCOMPARE(dm.CategoryName(), QStringLiteral("Other"));
    QCOMPARE(dm.Connection().Path(), TdmData::DefaultDBPath());
    // Setting the name made no Other.db: only the default file exists.
    QCOMPARE(DatabaseFiles(), QStringList{"home/share/Stashwell/Default Category.db"});
}

void TestCategories::damagedCategoryFile() {
    // Used only for the path. The 4096 bytes of one letter leave the file without an SQLite
    // header.
    const QString path = TdmData::CategoryDBPath(QStringLiteral("Broken"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    TdmData dm;
    dm.ChangeDatabase(QStringLiteral("Work"));
    try {
        dm.ChangeDatabase(QStringLiteral("Broken"));
        QFAIL("opening a damaged file should fail");
    } catch (const TStoreError& e) {
        // The message is SQLite's own text, passed on through the store error.
        QCOMPARE(e.Message(), QStringLiteral("file is not a database"));
    }
    // As with a refused name, a failed open keeps the new name and leaves nothing open, Work
    // included.
    QCOMPARE(dm.CategoryName(), QStringLiteral("Broken"));
    QVERIFY(!dm.IsOpen());
}

void TestCategories::clearAllLeavesAnUnwritableCategory_data() {
    QTest::addColumn<bool>("damaged"); // else a sound file that may only be read
    QTest::newRow("damaged file, rows read into memory") << true;
    QTest::newRow("read-only file") << false;
}

// Clear all on a category that takes no writes is refused with the store's error: no file is
// made in the data folder and the category file stays as it was.
void TestCategories::clearAllLeavesAnUnwritableCategory() {
    QFETCH(bool, damaged);
    const QString path = TdmData::CategoryDBPath(QStringLiteral("Work"));
    {
        TdmData dm;
        dm.OpenDatabase(path);
        dm.AddText(QStringLiteral("kept"), QString(), false);
    }
    if (damaged) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    } else {
        // Only read bits, for owner and group: the file can be opened but not written.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    }
    // The bytes and the folder listing are kept so the checks at the end can prove that nothing
    // was written anywhere.
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    const QStringList filesBefore = QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden);

    TFilePermissionsHonoured asUser;
    TdmData dm;
    const TCategoryOpening opening = OpenCategoryFile(dm, path, false);
    // A damaged file is expected to be salvaged and a read-only one opened read-only. Either way
    // it must take no writes.
    QVERIFY(opening.State ==
            (damaged ? TCategoryOpening::TState::Salvaged : TCategoryOpening::TState::ReadOnly));
    try {
        dm.ClearAllItems();
        QFAIL("clear all should be refused");
    } catch (const TStoreError& e) {
        // Masking with 0xff keeps only the primary SQLite result code, so an extended read-only
        // code also gives 8.
        QCOMPARE(e.Code() & 0xff, 8); // SQLITE_READONLY
    }
    // nor does a clip go anywhere else
    QVERIFY_THROWS_EXCEPTION(TStoreError, dm.AddText(QStringLiteral("after"), QString(), false));
    // The file names match the earlier listing: no journal, copy or other file was left in the
    // data folder.
    QCOMPARE(QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
}

QTEST_GUILESS_MAIN(TestCategories)
#include "test_categories.moc"
