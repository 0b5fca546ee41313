#include "store/uData.h"

#include "capture/CapturedClip.h"
#include "store/AutoVacuumSwitch.h"
#include "store/CategoryFiles.h"
#include "store/DataFolder.h"
#include "store/FileSwap.h"
#include "store/SpaceReclaimer.h"

#include <QFile>

#include <QDateTime>
#include <QHash>

#include <sqlite3.h>

namespace {

const char* const CreateItemsTable = "CREATE TABLE IF NOT EXISTS items (\n"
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
                                     ");";

// Columns that later versions added, in the order they are added to an older file.
const struct {
    const char* Name;
    const char* Statement;
} AddedColumns[] = {
    {"rtf", "ALTER TABLE items ADD COLUMN rtf TEXT"},
    {"html_raw", "ALTER TABLE items ADD COLUMN html_raw BLOB"},
    {"rtf_raw", "ALTER TABLE items ADD COLUMN rtf_raw BLOB"},
    {"files", "ALTER TABLE items ADD COLUMN files TEXT"},
    {"image_raw", "ALTER TABLE items ADD COLUMN image_raw BLOB"},
    {"image_raw_format", "ALTER TABLE items ADD COLUMN image_raw_format TEXT"},
    {"title", "ALTER TABLE items ADD COLUMN title TEXT"},
    {"sort_index", "ALTER TABLE items ADD COLUMN sort_index INTEGER"},
    {"hotkey_mods", "ALTER TABLE items ADD COLUMN hotkey_mods INTEGER"},
    {"hotkey_vk", "ALTER TABLE items ADD COLUMN hotkey_vk INTEGER"},
    {"hotkey_text", "ALTER TABLE items ADD COLUMN hotkey_text TEXT"},
};

} // namespace

QString TdmData::DisplayOrder() {
    return QStringLiteral(
        " ORDER BY pinned DESC, sort_index ASC, datetime(created_at) DESC, id DESC");
}

QString CurrentCreatedAt() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

TdmData::TdmData()
    : FReclaimer(std::make_unique<TSpaceReclaimer>(FDConnection)),
      FAutoVacuumSwitch(std::make_unique<TAutoVacuumSwitch>(FDConnection)) {
    QObject::connect(FAutoVacuumSwitch.get(), &TAutoVacuumSwitch::Switched, FAutoVacuumSwitch.get(),
                     [this] {
                         InitDatabase();
                         FReclaimer->FileOpened();
                     });
}

// Deleted content is overwritten, free space comes back in steps, an old file is switched to
// incremental auto-vacuum.
void TdmData::FileOpened() {
    FReclaimer->FileOpened();
    FAutoVacuumSwitch->FileOpened();
}

TdmData::~TdmData() = default;

// ---- schema ----

void TdmData::OpenDatabase(const QString& APath) {
    FDConnection.Open(APath);
    InitDatabase();
    FileOpened();
}

bool TdmData::ColumnExists(const QString& ATable, const QString& AColumn) {
    TSqliteStatement stmt(FDConnection, QStringLiteral("PRAGMA table_info(%1)").arg(ATable));
    const int nameColumn = stmt.ColumnIndex("name");
    while (stmt.Step())
        if (stmt.Text(nameColumn).compare(AColumn, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TdmData::SchemaObjectExists(const QString& AType, const QString& AName) {
    TSqliteStatement stmt(FDConnection,
                          QStringLiteral("SELECT 1 FROM sqlite_master WHERE type=:t AND name=:n "
                                         "COLLATE NOCASE"));
    stmt.Bind(":t", AType);
    stmt.Bind(":n", AName);
    return stmt.Step();
}

// Only what is missing is written, so a file that is up to date opens without a single write
// and a read-only file opens as well as a writable one.
void TdmData::InitDatabase() {
    if (!SchemaObjectExists(QStringLiteral("table"), QStringLiteral("items")))
        FDConnection.Execute(QString::fromLatin1(CreateItemsTable));
    for (const auto& column : AddedColumns)
        if (!ColumnExists(QStringLiteral("items"), QString::fromLatin1(column.Name)))
            FDConnection.Execute(QString::fromLatin1(column.Statement));
    NumberUnplacedRows();
    const struct {
        const char* Name;
        const char* Statement;
    } indexes[] = {
        {"idx_items_created",
         "CREATE INDEX IF NOT EXISTS idx_items_created ON items(created_at DESC)"},
        {"idx_items_sort", "CREATE INDEX IF NOT EXISTS idx_items_sort ON "
                           "items(pinned DESC, sort_index ASC, created_at DESC)"},
        // the list's order as it is sorted, so that the ids in order come from the index alone
        {"idx_items_display", "CREATE INDEX IF NOT EXISTS idx_items_display ON items(pinned "
                              "DESC, sort_index ASC, datetime(created_at) DESC, id DESC)"},
        // the few clips with a hotkey, found without reading every row
        {"idx_items_hotkeys", "CREATE INDEX IF NOT EXISTS idx_items_hotkeys ON items(id, "
                              "hotkey_mods, hotkey_vk) WHERE hotkey_vk IS NOT NULL AND "
                              "hotkey_mods IS NOT NULL"},
    };
    for (const auto& index : indexes) {
        if (SchemaObjectExists(QStringLiteral("index"), QString::fromLatin1(index.Name)))
            continue;
        try {
            FDConnection.Execute(QString::fromLatin1(index.Statement));
        } catch (const TStoreError&) {
            // An index only speeds reading up: a file that cannot take writes now (read-only
            // file or folder, full disk, locked by another program) opens without it.
            const int code = sqlite3_extended_errcode(FDConnection.Handle()) & 0xff;
            if (code != SQLITE_READONLY && code != SQLITE_CANTOPEN && code != SQLITE_FULL &&
                code != SQLITE_IOERR && code != SQLITE_BUSY && code != SQLITE_PERM)
                throw;
        }
    }
}

// Rows without a place (NULL, as files of older versions have them) get numbers that keep the
// order they are listed in: they list first in their group, newest first, so they are numbered
// just below the group's smallest number. A group with no numbered row is numbered 1 upward,
// one counter across such groups, pinned ones first. Numbered rows are never touched, so two
// rows with different places never end up with the same one.
void TdmData::NumberUnplacedRows() {
    QList<std::pair<qint64, bool>> unplaced; // id, pinned; in display order
    {
        TSqliteStatement stmt(FDConnection,
                              QStringLiteral("SELECT id, pinned FROM items WHERE sort_index IS "
                                             "NULL ORDER BY pinned DESC, datetime(created_at) "
                                             "DESC, id DESC"));
        while (stmt.Step())
            unplaced.append({stmt.Int(0), stmt.Int(1) == 1});
    }
    if (unplaced.isEmpty())
        return;
    QHash<bool, qint64> smallest; // per group, when it has numbered rows
    {
        TSqliteStatement stmt(FDConnection,
                              QStringLiteral("SELECT pinned = 1, MIN(sort_index) FROM items WHERE "
                                             "sort_index IS NOT NULL GROUP BY pinned = 1"));
        while (stmt.Step())
            smallest.insert(stmt.Int(0) == 1, stmt.Int(1));
    }
    QHash<bool, qint64> unplacedInGroup;
    for (const auto& [id, pinned] : unplaced)
        ++unplacedInGroup[pinned];
    QHash<bool, qint64> next;
    qint64 counter = 1;
    for (bool pinned : {true, false}) {
        if (smallest.contains(pinned)) {
            next.insert(pinned, smallest.value(pinned) - unplacedInGroup.value(pinned));
        } else {
            next.insert(pinned, counter);
            counter += unplacedInGroup.value(pinned);
        }
    }

    // One transaction for all the numbers: with synchronous writes each commit waits for the
    // disk, which made the first open of a large old file take many minutes. Should it fail,
    // nothing is numbered and the next open numbers the same rows the same way.
    FDConnection.Execute(QStringLiteral("BEGIN"));
    try {
        TSqliteStatement update(FDConnection,
                                QStringLiteral("UPDATE items SET sort_index=? WHERE id=?"));
        for (const auto& [id, pinned] : unplaced) {
            update.Bind(1, next[pinned]++);
            update.Bind(2, id);
            update.Execute();
            update.Reset();
        }
        FDConnection.Execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            FDConnection.Execute(QStringLiteral("ROLLBACK"));
        } catch (const TStoreError&) {
            // SQLite may have ended the transaction itself; the first error is the one told
        }
        throw;
    }
}

// ---- categories ----

QString TdmData::CategoriesDir() {
    return GetDataFolder();
}

QString TdmData::CategoryFileName(const QString& ACategory) {
    const QString name = CategoryNameOf(ACategory);
    // A category name becomes a file name in the data folder; it must not lead out of it.
    if (CategoryNameFault(name) != TCategoryNameFault::None) {
        // A NUL would end the error's text early, so it is shown as a replacement character.
        const QString shown = QString(name).replace(QChar(0), QChar::ReplacementCharacter);
        throw TStoreError(QStringLiteral("The category name \"%1\" is not allowed.").arg(shown));
    }
    return name + QStringLiteral(".db");
}

// A name that differs from an existing category only in letter case means that category.
QString TdmData::CategoryDBPath(const QString& ACategory) {
    const QString folder = CategoriesDir();
    const QString fileName = CategoryFileName(ACategory);
    const QString existing = ExistingCategory(folder, fileName.chopped(3));
    return folder + u'/' + (existing.isEmpty() ? fileName : existing + QStringLiteral(".db"));
}

QString TdmData::DefaultDBPath() {
    return GetDataFolder() + QStringLiteral("/Default Category.db");
}

QString TdmData::CategoryNameOf(const QString& ACategory) {
    const QString name = TrimClipText(ACategory);
    return name.isEmpty() ? QStringLiteral("Default Category") : name;
}

void TdmData::ChangeDatabase(const QString& ACategory) {
    FCategory = CategoryNameOf(ACategory);
    // Closed first: a refused name leaves no file open.
    FDConnection.Close();
    OpenDatabase(CategoryDBPath(FCategory));
}

void TdmData::CloseDatabase() {
    FDConnection.Close();
}

// ---- clips ----

qint64 TdmData::AddClip(int AKind, const QString& AText, const QString& AHtml,
                        const QByteArray& AHtmlRaw, const QString& ARtf, const QByteArray& ARtfRaw,
                        const QString& AFilesText, const QByteArray& AImage,
                        const QByteArray& AImageRaw, const QString& AImageRawFormat, bool APinned) {
    qint64 sortIndex = 1;
    {
        TSqliteStatement stmt(FDConnection,
                              QStringLiteral("SELECT MIN(sort_index) FROM items WHERE pinned=:p"));
        stmt.Bind(":p", qint64(APinned ? 1 : 0));
        if (stmt.Step() && !stmt.IsNull(0))
            sortIndex = stmt.Int(0) - 1;
    }
    TSqliteStatement insert(
        FDConnection,
        QStringLiteral(
            "INSERT INTO items(kind, title, text, html, html_raw, rtf, rtf_raw, files, image, "
            "image_raw, image_raw_format, created_at, pinned, sort_index, hotkey_mods, hotkey_vk, "
            "hotkey_text) VALUES(:kind, :title, :text, :html, :html_raw, :rtf, :rtf_raw, :files, "
            ":image, :image_raw, :image_raw_format, :created_at, :pinned, :sort_index, "
            ":hotkey_mods, :hotkey_vk, :hotkey_text)"));
    insert.Bind(":kind", qint64(AKind));
    insert.BindNull(":title");
    insert.Bind(":text", AText);
    insert.Bind(":html", AHtml);
    insert.Bind(":html_raw", AHtmlRaw);
    insert.Bind(":rtf", ARtf);
    insert.Bind(":rtf_raw", ARtfRaw);
    insert.Bind(":files", AFilesText);
    insert.Bind(":image", AImage);
    insert.Bind(":image_raw", AImageRaw);
    insert.Bind(":image_raw_format", AImageRawFormat);
    insert.Bind(":created_at", CurrentCreatedAt());
    insert.Bind(":pinned", qint64(APinned ? 1 : 0));
    insert.Bind(":sort_index", sortIndex);
    insert.BindNull(":hotkey_mods");
    insert.BindNull(":hotkey_vk");
    insert.BindNull(":hotkey_text");
    insert.Execute();
    return FDConnection.LastInsertRowId();
}

void TdmData::AddText(const QString& AText, const QString& AHtml, bool APinned) {
    AddClip(AHtml.isEmpty() ? ckText : ckHtml, AText, AHtml, {}, {}, {}, {}, {}, {}, {}, APinned);
}

void TdmData::AddImage(const QByteArray& AImage, bool APinned) {
    AddClip(ckImage, {}, {}, {}, {}, {}, {}, AImage, {}, {}, APinned);
}

void TdmData::AddFiles(const QString& AFilesText, bool APinned) {
    AddClip(ckFiles, {}, {}, {}, {}, {}, AFilesText, {}, {}, {}, APinned);
}

qint64 TdmData::AddNewEmptyTextClip() {
    return AddClip(ckText, QStringLiteral(" "), {}, {}, {}, {}, {}, {}, {}, {}, false);
}

TSqliteStatement TdmData::QueryItems(const QString& AFilter) {
    if (AFilter.isEmpty())
        return TSqliteStatement(FDConnection,
                                QStringLiteral("SELECT * FROM items") + DisplayOrder());
    // The filter is not escaped: "%" and "_" typed by the user act as wildcards.
    TSqliteStatement stmt(
        FDConnection,
        QStringLiteral("SELECT * FROM items WHERE (COALESCE(title, '') LIKE :f OR text LIKE :f OR "
                       "html LIKE :f OR rtf LIKE :f OR files LIKE :f OR hotkey_text LIKE :f)") +
            DisplayOrder());
    stmt.Bind(":f", u'%' + AFilter + u'%');
    return stmt;
}

void TdmData::PinItem(qint64 AId, bool APinned) {
    TSqliteStatement stmt(FDConnection, QStringLiteral("UPDATE items SET pinned=? WHERE id=?"));
    stmt.Bind(1, qint64(APinned ? 1 : 0));
    stmt.Bind(2, AId);
    stmt.Execute();
}

void TdmData::DeleteItem(qint64 AId) {
    TSqliteStatement stmt(FDConnection, QStringLiteral("DELETE FROM items WHERE id=?"));
    stmt.Bind(1, AId);
    stmt.Execute();
    FReclaimer->Schedule();
}

void TdmData::ClearAllItems() {
    if (!FDConnection.IsOpen())
        return;
    if (ReplaceWithEmptyFile())
        return;
    // The folder does not let the file be replaced: the rows go in place (overwritten) and the
    // space comes back in steps.
    FDConnection.Execute(QStringLiteral("DELETE FROM items"));
    FReclaimer->Schedule();
}

// Builds an empty file with the schema beside the open one and puts it in its place in one
// rename; false (and the open file as it was) when that cannot be done.
bool TdmData::ReplaceWithEmptyFile() {
    // Only a file on disk that takes writes is replaced. The rows of a copy in memory (of a file
    // that could not be opened) or of a read-only file are left to the delete, which reports why
    // it cannot be done; the connection's name is no file to make.
    if (!FDConnection.IsWritableFile())
        return false;
    const QString path = FDConnection.Path();
    const QString fresh = path + QStringLiteral(".clearing");
    qint64 lastId = 0;
    {
        TSqliteStatement stmt(FDConnection,
                              QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='items'"));
        if (stmt.Step())
            lastId = stmt.Int(0);
    }
    QFile::remove(fresh);
    try {
        // Written in one transaction without waiting for the disk, then flushed once.
        TdmData empty;
        TSqliteConnection& db = empty.FDConnection;
        db.Open(fresh);
        db.Execute(QStringLiteral("PRAGMA journal_mode=OFF"));
        db.Execute(QStringLiteral("PRAGMA synchronous=OFF"));
        db.Execute(QStringLiteral("BEGIN"));
        empty.InitDatabase();
        TSqliteStatement stmt(db, QStringLiteral("INSERT INTO sqlite_sequence(name, seq) "
                                                 "VALUES('items', :seq)"));
        stmt.Bind(":seq", lastId);
        stmt.Execute();
        db.Execute(QStringLiteral("COMMIT"));
        db.Close();
    } catch (const TStoreError&) {
        QFile::remove(fresh);
        return false;
    }
    if (!FlushToDisk(fresh)) {
        QFile::remove(fresh);
        return false;
    }
    const bool replaced = PutInPlace(FDConnection, fresh, QStringLiteral(".cleared"));
    InitDatabase();
    FileOpened();
    return replaced;
}

void TdmData::MoveItemUp(qint64 AId) {
    MoveItem(AId, true);
}

void TdmData::MoveItemDown(qint64 AId) {
    MoveItem(AId, false);
}

// Exchanges the clip's number with its nearest neighbour of a different number in its group.
void TdmData::MoveItem(qint64 AId, bool AUp) {
    qint64 pinned = 0;
    qint64 own = 0;
    {
        TSqliteStatement stmt(FDConnection,
                              QStringLiteral("SELECT pinned, sort_index FROM items WHERE id=:id"));
        stmt.Bind(":id", AId);
        if (!stmt.Step())
            return;
        pinned = stmt.Int(0);
        own = stmt.Int(1);
    }
    qint64 neighbour = 0;
    qint64 theirs = 0;
    {
        TSqliteStatement stmt(
            FDConnection,
            AUp ? QStringLiteral("SELECT id, sort_index FROM items WHERE pinned=:p AND "
                                 "sort_index < :s ORDER BY sort_index DESC LIMIT 1")
                : QStringLiteral("SELECT id, sort_index FROM items WHERE pinned=:p AND "
                                 "sort_index > :s ORDER BY sort_index ASC LIMIT 1"));
        stmt.Bind(":p", pinned);
        stmt.Bind(":s", own);
        if (!stmt.Step())
            return;
        neighbour = stmt.Int(0);
        theirs = stmt.Int(1);
    }
    TSqliteStatement update(FDConnection,
                            QStringLiteral("UPDATE items SET sort_index=? WHERE id=?"));
    const std::pair<qint64, qint64> steps[] = {{-1, AId}, {own, neighbour}, {theirs, AId}};
    for (const auto& [number, id] : steps) {
        update.Bind(1, number);
        update.Bind(2, id);
        update.Execute();
        update.Reset();
    }
}

void TdmData::RenameClip(qint64 AId, const QString& ATitle) {
    TSqliteStatement stmt(FDConnection, QStringLiteral("UPDATE items SET title=? WHERE id=?"));
    stmt.Bind(1, TrimClipText(ATitle));
    stmt.Bind(2, AId);
    stmt.Execute();
}

void TdmData::SetClipHotkey(qint64 AId, int AModifiers, int AVirtualKey,
                            const QString& AHotkeyText) {
    if (AModifiers == 0 || AVirtualKey == 0) {
        TSqliteStatement stmt(FDConnection,
                              QStringLiteral("UPDATE items SET hotkey_mods=NULL, hotkey_vk=NULL, "
                                             "hotkey_text=NULL WHERE id=?"));
        stmt.Bind(1, AId);
        stmt.Execute();
        return;
    }
    TSqliteStatement stmt(
        FDConnection,
        QStringLiteral("UPDATE items SET hotkey_mods=?, hotkey_vk=?, hotkey_text=? WHERE id=?"));
    stmt.Bind(1, qint64(AModifiers));
    stmt.Bind(2, qint64(AVirtualKey));
    stmt.Bind(3, TrimClipText(AHotkeyText));
    stmt.Bind(4, AId);
    stmt.Execute();
}

void TdmData::RemoveOldUnpinnedClipsKeepLast(int AKeepCount) {
    if (!FDConnection.IsOpen() || AKeepCount <= 0)
        return;
    qint64 excess = 0;
    {
        TSqliteStatement stmt(FDConnection,
                              QStringLiteral("SELECT COUNT(*) AS cnt FROM items WHERE pinned = 0"));
        stmt.Step();
        excess = stmt.Int("cnt") - AKeepCount;
    }
    if (excess < 1)
        return;
    // Oldest by creation time, not by place in the list; only pinning protects a clip.
    FDConnection.Execute(QStringLiteral("DELETE FROM items WHERE id IN (  SELECT id FROM items   "
                                        "WHERE pinned = 0   ORDER BY datetime(created_at) ASC, id "
                                        "ASC   LIMIT ") +
                         QString::number(excess) + u')');
}

// ---- single rows ----

TClipRow TdmData::RowFromStatement(const TSqliteStatement& AStmt) {
    TClipRow row;
    row.id = AStmt.Int("id");
    row.kind = int(AStmt.Int("kind"));
    row.text = AStmt.Text("text");
    row.html = AStmt.Text("html");
    row.html_raw = AStmt.Blob("html_raw");
    row.image = AStmt.Blob("image");
    row.image_raw = AStmt.Blob("image_raw");
    row.image_raw_format = AStmt.Text("image_raw_format");
    row.created_at = AStmt.Text("created_at");
    row.pinned = AStmt.Int("pinned") == 1;
    row.rtf = AStmt.Text("rtf");
    row.rtf_raw = AStmt.Blob("rtf_raw");
    row.files = AStmt.Text("files");
    row.title = AStmt.Text("title");
    row.sort_index = AStmt.Int("sort_index");
    row.hotkey_mods = int(AStmt.Int("hotkey_mods"));
    row.hotkey_vk = int(AStmt.Int("hotkey_vk"));
    row.hotkey_text = AStmt.Text("hotkey_text");
    return row;
}

bool TdmData::ReadClip(qint64 AId, TClipRow& ARow) {
    TSqliteStatement stmt(FDConnection, QStringLiteral("SELECT * FROM items WHERE id=:id"));
    stmt.Bind(":id", AId);
    if (!stmt.Step())
        return false;
    ARow = RowFromStatement(stmt);
    return true;
}

int TdmData::ClipKind(qint64 AId) {
    TSqliteStatement stmt(FDConnection, QStringLiteral("SELECT kind FROM items WHERE id=:id"));
    stmt.Bind(":id", AId);
    return stmt.Step() ? int(stmt.Int(0)) : 0;
}

qint64 TdmData::PinnedValue(qint64 AId) {
    TSqliteStatement stmt(FDConnection, QStringLiteral("SELECT pinned FROM items WHERE id=:id"));
    stmt.Bind(":id", AId);
    return stmt.Step() ? stmt.Int(0) : 0;
}

qint64 TdmData::LatestClipId() {
    if (!FDConnection.IsOpen())
        return 0;
    TSqliteStatement stmt(
        FDConnection,
        QStringLiteral("SELECT id FROM items ORDER BY datetime(created_at) DESC, id DESC LIMIT 1"));
    return stmt.Step() ? stmt.Int(0) : 0;
}

bool TdmData::ReplaceWithPlainText(qint64 AId, const QString& ANewText) {
    TSqliteStatement stmt(FDConnection,
                          QStringLiteral("UPDATE items SET kind=:kind, text=:text, html=NULL, "
                                         "html_raw=NULL, rtf=NULL, rtf_raw=NULL, files=NULL, "
                                         "image=NULL, image_raw=NULL, image_raw_format=NULL "
                                         "WHERE id=:id"));
    stmt.Bind(":kind", qint64(ckText));
    stmt.Bind(":text", ANewText);
    stmt.Bind(":id", AId);
    stmt.Execute();
    return FDConnection.Changes() > 0;
}
