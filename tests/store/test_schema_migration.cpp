// Opening a category file brings it to the current schema: a new file gets the table and both
// indexes, an older file gains the columns it lacks, rows without a place are numbered, and a
// second open changes nothing.
#include "FilePermissionsHonoured.h"
#include "StoreTestSupport.h"
#include "store/uData.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace StoreTest;

namespace {

// The table as the first versions created it: ten columns.
const QString TenColumnTable = QStringLiteral("CREATE TABLE IF NOT EXISTS items (\n"
                                              " id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                              " kind INTEGER NOT NULL,\n"
                                              " text TEXT,\n"
                                              " html TEXT,\n"
                                              " html_raw BLOB,\n"
                                              " image BLOB,\n"
                                              " image_raw BLOB,\n"
                                              " image_raw_format TEXT,\n"
                                              " created_at TEXT NOT NULL,\n"
                                              " pinned INTEGER NOT NULL DEFAULT 0\n"
                                              ");");

// Columns of TenColumnTable in their physical order, the start of every column list a migrated
// ten-column file has.
const QStringList TenColumns = {"id",         "kind",  "text",      "html",
                                "html_raw",   "image", "image_raw", "image_raw_format",
                                "created_at", "pinned"};
// The column list a ten-column file has after migration, with the eight added columns following in
// the order the migration adds them for that file.
const QStringList AllColumns =
    TenColumns + QStringList{"rtf",        "rtf_raw",     "files",     "title",
                             "sort_index", "hotkey_mods", "hotkey_vk", "hotkey_text"};

// Records every statement the connection runs that could write to the file.
int RecordWritingStatement(unsigned, void* AContext, void* AStmt, void*) {
    // Called by sqlite3_trace_v2 with SQLITE_TRACE_STMT, where the third pointer is the statement
    // about to run. Statements sqlite3_stmt_readonly reports as read-only are skipped; any other
    // is recorded even if it ends up changing no row. sqlite3_expanded_sql fills in bound
    // parameters and its buffer has to go back through sqlite3_free. SQLite ignores the return
    // value for this trace type.
    auto* stmt = static_cast<sqlite3_stmt*>(AStmt);
    if (sqlite3_stmt_readonly(stmt))
        return 0;
    char* sql = sqlite3_expanded_sql(stmt);
    static_cast<QStringList*>(AContext)->append(QString::fromUtf8(sql));
    sqlite3_free(sql);
    return 0;
}

// Raw bytes catch changes FileState cannot see, such as the file header update that a committed
// write transaction makes.
QByteArray FileBytes(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything a reopen could change: the schema, its version counter and every row.
QStringList FileState(const QString& APath) {
    // Reads through its own connection, so the state is taken the same way before and after.
    // schema_version rises on every schema change, so even dropping and recreating an identical
    // index shows up.
    TSqliteConnection db;
    db.Open(APath);
    QStringList state = Dump(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                "ORDER BY name"));
    state.append(QString::number(Scalar(db, QStringLiteral("PRAGMA schema_version"))));
    state += Dump(db, QStringLiteral("SELECT * FROM items ORDER BY id"));
    return state;
}

// Index columns as "name ASC|DESC", in key order.
QStringList IndexKey(TSqliteConnection& ADb, const QString& AIndex) {
    // index_xinfo also lists the rowid every index carries; key = 1 keeps only the declared key
    // columns. An expression column has no name here, which is why idx_items_display is checked by
    // its stored CREATE text instead.
    QStringList key;
    TSqliteStatement stmt(ADb, QStringLiteral("PRAGMA index_xinfo(%1)").arg(AIndex));
    while (stmt.Step())
        if (stmt.Int("key") == 1)
            key.append(stmt.Text("name") +
                       (stmt.Int("desc") ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    return key;
}

} // namespace

// Each slot works on category.db in a fresh temporary folder that init creates.
class TestSchemaMigration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void newFileGetsTheWholeSchema();
    void previousGenerationGainsTheDisplayIndex();
    void olderFileGainsMissingColumns_data();
    void olderFileGainsMissingColumns();
    void tenColumnFileKeepsItsRows();
    void backfill_data();
    void backfill();
    void secondOpenChangesNothing_data();
    void secondOpenChangesNothing();
    void readOnlyUpToDateFileOpens();
    void failingStepKeepsTheStepsBefore();
    void failedBackfillNumbersNothingAndIsRedone();

private:
    QString FilePath() const { return FDir->filePath(QStringLiteral("category.db")); }
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestSchemaMigration::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestSchemaMigration::newFileGetsTheWholeSchema() {
    TdmData dm;
    dm.OpenDatabase(FilePath());
    TSqliteConnection& db = dm.Connection();

    // Each column becomes one line of name, declared type, NOT NULL flag, default text (a null
    // default shown as "none") and primary-key position, so any change to the definition shows in
    // the comparison.
    QStringList columns;
    TSqliteStatement info(db, QStringLiteral("PRAGMA table_info(items)"));
    while (info.Step())
        columns.append(
            QStringLiteral("%1 %2 notnull=%3 default=%4 pk=%5")
                .arg(info.Text("name"), info.Text("type"))
                .arg(info.Int("notnull"))
                .arg(info.IsNull("dflt_value") ? QStringLiteral("none") : info.Text("dflt_value"))
                .arg(info.Int("pk")));
    const QStringList expected = {
        "id INTEGER notnull=0 default=none pk=1",
        "kind INTEGER notnull=1 default=none pk=0",
        "text TEXT notnull=0 default=none pk=0",
        "html TEXT notnull=0 default=none pk=0",
        "html_raw BLOB notnull=0 default=none pk=0",
        "image BLOB notnull=0 default=none pk=0",
        "image_raw BLOB notnull=0 default=none pk=0",
        "image_raw_format TEXT notnull=0 default=none pk=0",
        "created_at TEXT notnull=1 default=none pk=0",
        "pinned INTEGER notnull=1 default=0 pk=0",
        "rtf TEXT notnull=0 default=none pk=0",
        "rtf_raw BLOB notnull=0 default=none pk=0",
        "files TEXT notnull=0 default=none pk=0",
        "title TEXT notnull=0 default=none pk=0",
        "sort_index INTEGER notnull=0 default=none pk=0",
        "hotkey_mods INTEGER notnull=0 default=none pk=0",
        "hotkey_vk INTEGER notnull=0 default=none pk=0",
        "hotkey_text TEXT notnull=0 default=none pk=0",
    };
    QCOMPARE(columns, expected);

    // The stored statement shows the exact CREATE text and each added column's definition.
    QCOMPARE(ScalarText(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='items'")),
             QStringLiteral("CREATE TABLE items (\n"
                            " id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                            " kind INTEGER NOT NULL,\n"
                            " text TEXT,\n"
                            " html TEXT,\n"
                            " html_raw BLOB,\n"
                            " image BLOB,\n"
                            " image_raw BLOB,\n"
                            " image_raw_format TEXT,\n"
                            " created_at TEXT NOT NULL,\n"
                            " pinned INTEGER NOT NULL DEFAULT 0\n"
                            ", rtf TEXT, rtf_raw BLOB, files TEXT, title TEXT, sort_index INTEGER, "
                            "hotkey_mods INTEGER, hotkey_vk INTEGER, hotkey_text TEXT)"));

    QStringList indexes;
    TSqliteStatement list(db, QStringLiteral("PRAGMA index_list(items)"));
    while (list.Step())
        indexes.append(list.Text("name"));
    // Sorted before comparing, so the order index_list reports the indexes in does not matter.
    indexes.sort();
    QCOMPARE(indexes, (QStringList{"idx_items_created", "idx_items_display", "idx_items_hotkeys",
                                   "idx_items_sort"}));
    // idx_items_sort keys created_at as stored text, while idx_items_display keys
    // datetime(created_at), so only the display index orders "2024-05-01 10:00:00" and
    // "2024-05-01T10:00:00" as the same time.
    QCOMPARE(IndexKey(db, QStringLiteral("idx_items_created")), QStringList{"created_at DESC"});
    QCOMPARE(IndexKey(db, QStringLiteral("idx_items_sort")),
             (QStringList{"pinned DESC", "sort_index ASC", "created_at DESC"}));
    QCOMPARE(ScalarText(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE "
                                           "name='idx_items_display'")),
             QStringLiteral("CREATE INDEX idx_items_display ON items(pinned DESC, sort_index "
                            "ASC, datetime(created_at) DESC, id DESC)"));
}

// A file of the generation before the list's own indexes gains them when opened; the ids the
// list reads in order through the display index are the order the rows have without it.
void TestSchemaMigration::previousGenerationGainsTheDisplayIndex() {
    {
        // The previous generation is modelled by a new file with the two list indexes dropped and
        // eight rows added, all inside a block so the connection is closed before the reopen.
        TdmData previous;
        previous.OpenDatabase(FilePath());
        previous.Connection().Execute(QStringLiteral("DROP INDEX idx_items_display"));
        previous.Connection().Execute(QStringLiteral("DROP INDEX idx_items_hotkeys"));
        previous.Connection().Execute(QStringLiteral(
            "INSERT INTO items(kind, text, created_at, pinned, sort_index) VALUES "
            "(1, 'a', '2024-05-01T10:00:00', 0, 1), (1, 'b', '2024-05-01 10:00:00', 0, 1),"
            "(1, 'c', '2024-05-02T09:00:00', 0, 1), (1, 'd', '2024-05-01T10:00:00', 1, 5),"
            "(1, 'e', 'not a date', 0, 1), (1, 'f', '2024-04-30T23:00:00', 0, -3),"
            "(1, 'g', '2024-04-30T23:00:00', 1, 2), (1, 'h', '2024-05-03T00:00:00', 0, 2)"));
    }
    // Traced through the display index key (pinned DESC, sort_index, datetime(created_at) DESC, id
    // DESC): pinned g (2) and d (5) come first, then f (-3); of the four rows with sort_index 1, c
    // is newest, b and a share a time after datetime() so the larger id b leads, and e, whose text
    // is not a date, gets a null datetime and falls last; h (2) ends the list.
    TdmData dm;
    dm.OpenDatabase(FilePath());
    TSqliteConnection& db = dm.Connection();
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                       "('idx_items_display', 'idx_items_hotkeys')")),
             2);
    const QString order = TdmData::DisplayOrder();
    // NOT INDEXED makes SQLite sort the table for the same ORDER BY, so equal id lists show the
    // index returns rows in exactly the order the sort gives.
    QCOMPARE(Dump(db, QStringLiteral("SELECT id FROM items") + order),
             Dump(db, QStringLiteral("SELECT id FROM items NOT INDEXED") + order));
    QCOMPARE(Dump(db, QStringLiteral("SELECT text FROM items NOT INDEXED") + order),
             (QStringList{"g", "d", "f", "c", "b", "a", "e", "h"}));
    const QStringList plan =
        Dump(db, QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM items") + order);
    // The plan must name idx_items_display and hold no TEMP B-TREE step, meaning the ORDER BY is
    // served by walking the index with no extra sort.
    QVERIFY2(plan.join(u' ').contains(QStringLiteral("idx_items_display")),
             qPrintable(plan.join(u' ')));
    QVERIFY2(!plan.join(u' ').contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan.join(u' ')));
    // the hotkey pass reads only the clips with a hotkey
    const QStringList hotkeys = Dump(
        db, QStringLiteral("EXPLAIN QUERY PLAN SELECT id, hotkey_mods, hotkey_vk FROM items WHERE "
                           "hotkey_vk IS NOT NULL AND hotkey_mods IS NOT NULL ORDER BY id"));
    QVERIFY2(hotkeys.join(u' ').contains(QStringLiteral("COVERING INDEX idx_items_hotkeys")),
             qPrintable(hotkeys.join(u' ')));
}

// Each row gives the CREATE statement of an older table and the column order expected once the
// file has been opened.
void TestSchemaMigration::olderFileGainsMissingColumns_data() {
    QTest::addColumn<QString>("create");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("ten columns") << TenColumnTable << AllColumns;
    // The oldest table lacked the raw formats; they are added in the migration's own order.
    QTest::newRow("seven columns")
        << QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, kind "
                          "INTEGER NOT NULL, text TEXT, html TEXT, image BLOB, created_at TEXT "
                          "NOT NULL, pinned INTEGER NOT NULL DEFAULT 0)")
        << QStringList{"id",
                       "kind",
                       "text",
                       "html",
                       "image",
                       "created_at",
                       "pinned",
                       "rtf",
                       "html_raw",
                       "rtf_raw",
                       "files",
                       "image_raw",
                       "image_raw_format",
                       "title",
                       "sort_index",
                       "hotkey_mods",
                       "hotkey_vk",
                       "hotkey_text"};
    // Only the last column is added, at the end.
    QTest::newRow("missing only hotkey_text")
        << QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, kind "
                          "INTEGER NOT NULL, text TEXT, html TEXT, html_raw BLOB, image BLOB, "
                          "image_raw BLOB, image_raw_format TEXT, created_at TEXT NOT NULL, "
                          "pinned INTEGER NOT NULL DEFAULT 0, rtf TEXT, rtf_raw BLOB, files "
                          "TEXT, title TEXT, sort_index INTEGER, hotkey_mods INTEGER, hotkey_vk "
                          "INTEGER)")
        << AllColumns;
    // A name that differs only in letter case is the same column: adding it again would fail.
    QTest::newRow("names in capitals")
        << QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, kind "
                          "INTEGER NOT NULL, text TEXT, html TEXT, html_raw BLOB, image BLOB, "
                          "image_raw BLOB, image_raw_format TEXT, created_at TEXT NOT NULL, "
                          "pinned INTEGER NOT NULL DEFAULT 0, SORT_INDEX INTEGER, Title TEXT)")
        << (TenColumns + QStringList{"SORT_INDEX", "Title", "rtf", "rtf_raw", "files",
                                     "hotkey_mods", "hotkey_vk", "hotkey_text"});
    // A table that already has all eighteen columns in another order gains nothing and keeps that
    // order.
    const QStringList shuffled = {"hotkey_text", "id",         "title",     "kind",
                                  "pinned",      "created_at", "text",      "sort_index",
                                  "html",        "rtf",        "files",     "html_raw",
                                  "rtf_raw",     "image",      "image_raw", "image_raw_format",
                                  "hotkey_vk",   "hotkey_mods"};
    QTest::newRow("every column in another order")
        << QStringLiteral("CREATE TABLE items (hotkey_text TEXT, id INTEGER PRIMARY KEY "
                          "AUTOINCREMENT, title TEXT, kind INTEGER NOT NULL, pinned INTEGER NOT "
                          "NULL DEFAULT 0, created_at TEXT NOT NULL, text TEXT, sort_index "
                          "INTEGER, html TEXT, rtf TEXT, files TEXT, html_raw BLOB, rtf_raw BLOB, "
                          "image BLOB, image_raw BLOB, image_raw_format TEXT, hotkey_vk INTEGER, "
                          "hotkey_mods INTEGER)")
        << shuffled;
}

void TestSchemaMigration::olderFileGainsMissingColumns() {
    QFETCH(QString, create);
    QFETCH(QStringList, columns);
    {
        // The old table is created through a bare connection that closes at the end of the block,
        // so OpenDatabase meets it as an existing file.
        TSqliteConnection old;
        old.Open(FilePath());
        old.Execute(create);
    }
    TdmData dm;
    QVERIFY_THROWS_NO_EXCEPTION(dm.OpenDatabase(FilePath()));
    QCOMPARE(ItemColumns(dm.Connection()), columns);
    // Whatever the physical order, the store works by column name.
    dm.AddText(QStringLiteral("after migration"), QString(), false);
    TClipRow row;
    // The table starts empty, so MAX(id) is the clip just added, and as the only row it is
    // expected at place 1.
    QVERIFY(dm.ReadClip(Scalar(dm.Connection(), QStringLiteral("SELECT MAX(id) FROM items")), row));
    QCOMPARE(row.text, QStringLiteral("after migration"));
    QCOMPARE(row.sort_index, qint64(1));
}

void TestSchemaMigration::tenColumnFileKeepsItsRows() {
    QByteArray png("\x89PNG\r\n\x1a\n-picture-", 17);
    {
        TSqliteConnection old;
        old.Open(FilePath());
        old.Execute(TenColumnTable);
        // The five rows get ids 1 to 5 in insert order, and as ten-column rows none has a
        // sort_index yet.
        old.Execute(QStringLiteral(
            "INSERT INTO items(kind, text, html, html_raw, image, image_raw, image_raw_format, "
            "created_at, pinned) VALUES "
            "(1, 'oldest', '', NULL, NULL, NULL, '', '2023-01-01T08:00:00', 0),"
            "(2, 'web', '<b>web</b>', X'3c623e', NULL, NULL, '', '2023-01-02T08:00:00', 1),"
            "(3, '', '', NULL, X'89504e470d0a1a0a2d706963747572652d', X'0102', 'CF_DIB', "
            "'2023-01-03T08:00:00', 0),"
            "(1, 'pinned old', '', NULL, NULL, NULL, '', '2022-06-01T08:00:00', 1),"
            "(1, 'newest', '', NULL, NULL, NULL, '', '2023-01-04T08:00:00', 0)"));
    }

    // Opening migrates and numbers the rows. Pinned rows 2 (2023-01-02) and 4 (2022-06-01) take 1
    // and 2, newest first; the counter then continues through unpinned rows 5, 3 and 1, newest
    // first, giving 3, 4 and 5.
    TdmData dm;
    dm.OpenDatabase(FilePath());
    TSqliteConnection& db = dm.Connection();
    QCOMPARE(ItemColumns(db), AllColumns);

    // Added columns are NULL in the old rows, except the place every row now has.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM items WHERE rtf IS NULL AND "
                                       "rtf_raw IS NULL AND files IS NULL AND title IS NULL AND "
                                       "hotkey_mods IS NULL AND hotkey_vk IS NULL AND "
                                       "hotkey_text IS NULL")),
             5);
    // Pinned first, each group newest first, one counter across both groups.
    QCOMPARE(Dump(db, QStringLiteral("SELECT id, sort_index FROM items ORDER BY id")),
             (QStringList{"1|5", "2|1", "3|4", "4|2", "5|3"}));

    // Old values read back by column name after the eight columns were added.
    TClipRow row;
    QVERIFY(dm.ReadClip(2, row));
    QCOMPARE(row.kind, 2);
    QCOMPARE(row.html, QStringLiteral("<b>web</b>"));
    QCOMPARE(row.html_raw, QByteArray("<b>"));
    QVERIFY(row.pinned);
    QVERIFY(dm.ReadClip(3, row));
    QCOMPARE(row.image, png);
    QCOMPARE(row.image_raw, QByteArray("\x01\x02"));
    QCOMPARE(row.image_raw_format, QStringLiteral("CF_DIB"));
    QCOMPARE(row.created_at, QStringLiteral("2023-01-03T08:00:00"));

    QStringList texts;
    // The order web, pinned old, newest, "", oldest is the order of places 1 to 5 numbered on
    // open.
    TSqliteStatement list = dm.QueryItems(QString());
    while (list.Step())
        texts.append(list.Text("text"));
    QCOMPARE(texts, (QStringList{"web", "pinned old", "newest", "", "oldest"}));
}

void TestSchemaMigration::backfill_data() {
    QTest::addColumn<QList<bool>>("pinned");
    QTest::addColumn<QStringList>("createdAt");
    QTest::addColumn<QVariantList>("sortIndex"); // a null QVariant stands for NULL
    QTest::addColumn<QVariantList>("expected");  // per row, after the open
    QTest::addColumn<QList<int>>("order");       // row numbers (0-based) in display order

    // A default-constructed QVariant is null and marks a row stored with NULL sort_index.
    const QVariant null;
    // Numbering never changes the order the rows list in, and rows that have a place keep it.
    QTest::newRow("1 and a newer 0 keep their places")
        << QList<bool>{false, false} << QStringList{"2024-05-01T10:00:00", "2024-05-01T11:00:00"}
        << QVariantList{1, 0} << QVariantList{1, 0} << QList<int>{1, 0};
    // Pinned rows 0 and 1 have no place: the newer row 1 takes 1 and row 0 takes 2. Unpinned row 3
    // keeps 5 and row 2 becomes 4, one below the group's smallest, so the list order stays 1, 0,
    // 2, 3.
    QTest::newRow("unnumbered group counts from 1, numbered group goes below its smallest")
        << QList<bool>{true, true, false, false}
        << QStringList{"2024-01-01T00:00:00", "2024-02-01T00:00:00", "2024-03-01T00:00:00",
                       "2024-04-01T00:00:00"}
        << QVariantList{null, null, null, 5} << QVariantList{2, 1, 4, 5} << QList<int>{1, 0, 2, 3};
    // No row has a place, so one counter runs newest first over pinned rows 3 and 1 (1, 2) and
    // then unpinned rows 2 and 0 (3, 4).
    QTest::newRow("one counter across groups without numbers")
        << QList<bool>{false, true, false, true}
        << QStringList{"2024-01-01T00:00:00", "2024-02-01T00:00:00", "2024-03-01T00:00:00",
                       "2024-04-01T00:00:00"}
        << QVariantList{null, null, null, null} << QVariantList{4, 2, 3, 1}
        << QList<int>{3, 1, 2, 0};
    QTest::newRow("negative numbers kept")
        << QList<bool>{false, false} << QStringList{"2024-01-01T00:00:00", "2024-01-02T00:00:00"}
        << QVariantList{-3, 0} << QVariantList{-3, 0} << QList<int>{0, 1};
    // Before the open, rows without a place list ahead of row 0 with its 0; they are numbered down
    // from that smallest place so they stay ahead, the newer row 1 at -2 and row 2 at -1.
    QTest::newRow("unplaced rows stay first, below a 0")
        << QList<bool>{false, false, false}
        << QStringList{"2024-05-01T09:00:00", "2024-05-01T10:00:00", "2024-05-01T08:00:00"}
        << QVariantList{0, null, null} << QVariantList{0, -2, -1} << QList<int>{1, 2, 0};
    // 10:00 written with a space is newer than 09:00 with a T, though it sorts lower as text.
    QTest::newRow("creation time compared as a date")
        << QList<bool>{false, false} << QStringList{"2024-05-01T09:00:00", "2024-05-01 10:00:00"}
        << QVariantList{null, null} << QVariantList{2, 1} << QList<int>{1, 0};
    // All three rows share one time, so the larger id leads: unplaced rows 2 and 0 list ahead of
    // row 1 with its 0, and become -2 and -1.
    QTest::newRow("same time, larger id first")
        << QList<bool>{false, false, false}
        << QStringList{"2024-05-01T09:00:00", "2024-05-01T09:00:00", "2024-05-01T09:00:00"}
        << QVariantList{null, 0, null} << QVariantList{-1, 0, -2} << QList<int>{2, 0, 1};
}

// Rows are inserted after a first open, so that session numbers nothing; the list order is taken
// before closing, and the second open must give the expected places without changing that order.
void TestSchemaMigration::backfill() {
    QFETCH(QList<bool>, pinned);
    QFETCH(QStringList, createdAt);
    QFETCH(QVariantList, sortIndex);
    QFETCH(QVariantList, expected);
    QFETCH(QList<int>, order);

    QList<qint64> ids;
    QList<qint64> listedBefore;
    {
        TdmData dm;
        dm.OpenDatabase(FilePath());
        for (int i = 0; i < pinned.size(); ++i)
            ids.append(InsertRow(dm.Connection(), pinned[i], createdAt[i], sortIndex[i]));
        TSqliteStatement list = dm.QueryItems(QString());
        while (list.Step())
            listedBefore.append(list.Int("id"));
    }
    TdmData dm;
    dm.OpenDatabase(FilePath());
    for (int i = 0; i < ids.size(); ++i) {
        TClipRow row;
        QVERIFY(dm.ReadClip(ids[i], row));
        QCOMPARE(row.sort_index, expected[i].toLongLong());
    }
    QList<qint64> listed;
    TSqliteStatement list = dm.QueryItems(QString());
    while (list.Step())
        listed.append(list.Int("id"));
    QList<qint64> expectedOrder;
    for (int i : order)
        expectedOrder.append(ids[i]);
    QCOMPARE(listed, expectedOrder);
    QCOMPARE(listed, listedBefore);
}

void TestSchemaMigration::secondOpenChangesNothing_data() {
    QTest::addColumn<bool>("fromTenColumns");
    QTest::newRow("new file with clips") << false;
    QTest::newRow("migrated ten-column file") << true;
}

void TestSchemaMigration::secondOpenChangesNothing() {
    QFETCH(bool, fromTenColumns);
    if (fromTenColumns) {
        TSqliteConnection old;
        old.Open(FilePath());
        old.Execute(TenColumnTable);
        old.Execute(QStringLiteral("INSERT INTO items(kind, text, created_at, pinned) VALUES "
                                   "(1, 'a', '2023-01-01T08:00:00', 0), "
                                   "(1, 'b', '2023-01-02T08:00:00', 1)"));
    }
    {
        // Three clips are added, and then a second open runs whatever that state still needs, so
        // the state captured afterwards is what any later open must keep.
        TdmData dm;
        dm.OpenDatabase(FilePath());
        dm.AddText(QStringLiteral("one"), QString(), false);
        dm.AddText(QStringLiteral("two"), QString(), false); // numbered 0, a place like any
        dm.AddText(QStringLiteral("pinned"), QString(), true);
    }
    {
        TdmData dm;
        dm.OpenDatabase(FilePath());
    }
    const QStringList before = FileState(FilePath());
    const QByteArray bytesBefore = FileBytes(FilePath());

    TdmData dm;
    QStringList writing;
    // Opening the connection by hand and then calling InitDatabase lets the trace be installed
    // between the two, so only statements run by InitDatabase are recorded.
    dm.Connection().Open(FilePath());
    sqlite3_trace_v2(dm.Connection().Handle(), SQLITE_TRACE_STMT, RecordWritingStatement, &writing);
    dm.InitDatabase();
    // The trace is removed before CloseDatabase so statements run while closing are not counted.
    sqlite3_trace_v2(dm.Connection().Handle(), 0, nullptr, nullptr);
    dm.CloseDatabase();

    // Any recorded statement fails the check, even one that found nothing to change, and the
    // message lists them all.
    QVERIFY2(writing.isEmpty(), qPrintable(writing.join(u'\n')));
    QCOMPARE(FileState(FilePath()), before);
    QCOMPARE(FileBytes(FilePath()), bytesBefore);
    // the second clip of a group keeps 0 and stays apart from the first
    TSqliteConnection db;
    db.Open(FilePath());
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT pinned, sort_index FROM "
                                       "items GROUP BY pinned, sort_index HAVING COUNT(*) > 1)")),
             0);
}

// A file that needs nothing opens and lists its clips even when it is read-only.
void TestSchemaMigration::readOnlyUpToDateFileOpens() {
    {
        // The file is brought up to date and given two clips while its folder is still writable.
        TdmData dm;
        dm.OpenDatabase(FilePath());
        dm.AddText(QStringLiteral("one"), QString(), false);
        dm.AddText(QStringLiteral("two"), QString(), false);
    }
    const QByteArray bytesBefore = FileBytes(FilePath());
    // The file becomes read-only and its folder loses write permission, so SQLite can open the
    // file only for reading and cannot create a journal beside it.
    QVERIFY(QFile::setPermissions(FilePath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::setPermissions(FDir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QStringList texts;
    {
        TFilePermissionsHonoured asUser;
        TdmData dm;
        dm.OpenDatabase(FilePath());
        // sqlite3_db_readonly returns 1 when the main database is read-only on this connection,
        // yet OpenDatabase has returned and the clips can still be listed.
        QVERIFY(sqlite3_db_readonly(dm.Connection().Handle(), "main") == 1);
        TSqliteStatement list = dm.QueryItems(QString());
        while (list.Step())
            texts.append(list.Text("text"));
    }
    // Write permission is given back so the temporary folder can be removed after the test.
    QFile::setPermissions(FDir->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // "two" lists before "one" as the newer clip.
    QCOMPARE(texts, (QStringList{"two", "one"}));
    QCOMPARE(FileBytes(FilePath()), bytesBefore);
}

void TestSchemaMigration::failingStepKeepsTheStepsBefore() {
    {
        // A ten-column file with one row, plus a table that takes the name the second index needs.
        TSqliteConnection old;
        old.Open(FilePath());
        old.Execute(TenColumnTable);
        old.Execute(QStringLiteral("INSERT INTO items(kind, text, created_at) VALUES "
                                   "(1, 'kept', '2023-01-01T08:00:00')"));
        // A table holding the second index's name makes the last step fail.
        old.Execute(QStringLiteral("CREATE TABLE idx_items_sort(x)"));
    }
    TdmData dm;
    try {
        dm.OpenDatabase(FilePath());
        QFAIL("opening should have failed");
    } catch (const TStoreError& e) {
        // The error carries SQLite's own message text.
        QCOMPARE(e.Message(), QStringLiteral("there is already a table named idx_items_sort"));
    }

    // A new connection shows what the failed open left: all columns added, the row numbered 1 and
    // the first index created, so the steps before the failing one stay in the file.
    TSqliteConnection db;
    db.Open(FilePath());
    QCOMPARE(ItemColumns(db), AllColumns);
    QCOMPARE(Scalar(db, QStringLiteral("SELECT sort_index FROM items")), 1);
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE "
                                       "name='idx_items_created' AND type='index'")),
             1);
}

void TestSchemaMigration::failedBackfillNumbersNothingAndIsRedone() {
    {
        // Three rows without a place, dated January 1 to 3. Numbering goes newest first, so row 3
        // gets 1, row 2 gets 2 and row 1 would get 3, which the trigger refuses.
        TdmData fresh;
        fresh.OpenDatabase(FilePath());
        TSqliteConnection& db = fresh.Connection();
        for (int i = 0; i < 3; ++i)
            InsertRow(db, false, QStringLiteral("2024-01-0%1T10:00:00").arg(i + 1), QVariant());
        // refuses the third number the backfill hands out
        db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF sort_index ON items "
                                  "WHEN NEW.sort_index = 3 BEGIN SELECT RAISE(ABORT, 'refused'); "
                                  "END"));
    }
    TdmData dm;
    try {
        dm.OpenDatabase(FilePath());
        QFAIL("opening should have failed");
    } catch (const TStoreError& e) {
        QCOMPARE(e.Message(), QStringLiteral("refused"));
    }
    // The store's connection is closed before a second connection checks and edits the file, and
    // the same TdmData is opened again afterwards.
    dm.CloseDatabase();
    TSqliteConnection db;
    db.Open(FilePath());
    // All three rows are still NULL, so the two numbers handed out before the refusal were not
    // kept either.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM items WHERE sort_index IS NULL")), 3);
    db.Execute(QStringLiteral("DROP TRIGGER refuse"));
    db.Close();

    // With the trigger gone, the same object opens the file and redoes the numbering: ids 1, 2 and
    // 3 get 3, 2 and 1.
    dm.OpenDatabase(FilePath());
    QCOMPARE(Dump(dm.Connection(), QStringLiteral("SELECT sort_index FROM items ORDER BY id")),
             QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
}

QTEST_GUILESS_MAIN(TestSchemaMigration)
#include "test_schema_migration.moc"
