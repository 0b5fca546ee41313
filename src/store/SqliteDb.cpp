/*
 * Wraps SQLite's C interface for the store. TSqliteConnection opens a file with fixed settings and
 * gives each opening a number from a process-wide counter. It also collects the ids of `items`
 * rows that change through an update hook. TSqliteStatement prepares, binds, steps and reads
 * against one connection. Every failing SQLite call becomes a TStoreError through the connection's
 * Raise, which reads that connection's last error, so statements keep a pointer to their
 * connection.
 */
#include "store/SqliteDb.h"

#include <sqlite3.h>

#include <atomic>
#include <utility>

TStoreError::TStoreError(const QString& AMessage, int ACode, int ASystemErrno)
    : std::runtime_error(AMessage.toStdString()), FCode(ACode), FSystemErrno(ASystemErrno) {}

// ---- TSqliteConnection ----

TSqliteConnection::~TSqliteConnection() {
    Close();
}

void TSqliteConnection::Open(const QString& APath, TMode AMode) {
    // Closing first means a failed open leaves no earlier file open on this object.
    Close();
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (AMode == TMode::ReadOnly || AMode == TMode::Salvage)
        flags = SQLITE_OPEN_READONLY;
    // A memory database keeps the read-write flags and ignores APath for the file, though FPath
    // still records it.
    const QByteArray file = AMode == TMode::Memory ? QByteArray(":memory:") : APath.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    // SQLite can hand back a handle even when opening fails; the message and codes are read from
    // it before it is closed, and closing a null handle does nothing.
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const int systemErrno = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close(db);
        throw TStoreError(message, code, systemErrno);
    }
    FDb = db;
    FPath = APath;
    // Connections are opened on more than one thread (the auto-vacuum switch has its own).
    static std::atomic<qint64> openings = 0;
    // The counter starts at 0 and is incremented before use, so the first opening is 1 and an
    // FGeneration of 0 means this object never opened a file.
    FGeneration = ++openings;
    FTouchedRows.clear();
    // The hook gets the address of this object, which cannot be copied, so the pointer stays valid
    // while the handle lives.
    sqlite3_update_hook(FDb, &TSqliteConnection::UpdateHook, this);
    sqlite3_busy_timeout(FDb, 10000);
    sqlite3_extended_result_codes(FDb, 1);
    try {
        if (AMode == TMode::Salvage)
            Execute(QStringLiteral("PRAGMA writable_schema=ON"));
        Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        Execute(QStringLiteral("PRAGMA synchronous=FULL"));
        // What a delete removes is overwritten, not left readable in the file's free pages.
        Execute(QStringLiteral("PRAGMA secure_delete=ON"));
        // A new file hands free pages back to the file system in small steps; an existing
        // file keeps its mode (changing it needs a rewrite of the whole file, and setting it
        // again would write to the file at every opening).
        TSqliteStatement pages(*this, QStringLiteral("PRAGMA page_count"));
        // A page count of 0 marks a file with nothing in it yet, the only point where the
        // auto-vacuum mode can still be chosen without rewriting the file.
        if (pages.Step() && pages.Int(0) == 0)
            Execute(QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"));
    } catch (...) {
        // A connection whose settings failed is not left half set up.
        Close();
        throw;
    }
}

void TSqliteConnection::Close() {
    if (FDb) {
        sqlite3_close_v2(FDb);
        FDb = nullptr;
    }
}

bool TSqliteConnection::IsReadOnly() const {
    // sqlite3_db_readonly gives -1 for an unknown schema name, so only an exact 1 counts as
    // read-only.
    return FDb && sqlite3_db_readonly(FDb, "main") == 1;
}

bool TSqliteConnection::IsWritableFile() const {
    // A database in memory reports an empty file name, which the check on the first character
    // excludes.
    const char* file = FDb ? sqlite3_db_filename(FDb, "main") : nullptr;
    return file && *file && !IsReadOnly();
}

void TSqliteConnection::Raise() const {
    if (!FDb)
        throw TStoreError(QStringLiteral("The database is not open."), SQLITE_MISUSE);
    throw TStoreError(QString::fromUtf8(sqlite3_errmsg(FDb)), sqlite3_extended_errcode(FDb),
                      sqlite3_system_errno(FDb));
}

void TSqliteConnection::Execute(const QString& ASql) {
    TSqliteStatement stmt(*this, ASql);
    while (stmt.Step()) {
    }
}

qint64 TSqliteConnection::LastInsertRowId() const {
    return FDb ? sqlite3_last_insert_rowid(FDb) : 0;
}

qint64 TSqliteConnection::Changes() const {
    return FDb ? sqlite3_changes64(FDb) : 0;
}

void TSqliteConnection::UpdateHook(void* AContext, int, const char*, const char* ATable,
                                   long long ARowId) {
    // Only the `items` table is tracked; the set keeps each row id once however often it changes.
    if (qstrcmp(ATable, "items") == 0)
        static_cast<TSqliteConnection*>(AContext)->FTouchedRows.insert(ARowId);
}

void TSqliteConnection::ReleaseCacheMemory() {
    if (FDb)
        sqlite3_db_release_memory(FDb);
}

QSet<qint64> TSqliteConnection::TakeTouchedRows() {
    // Hands over the collected ids and leaves an empty set for the next round.
    return std::exchange(FTouchedRows, {});
}

qint64 TSqliteConnection::DataVersion() {
    if (!FDb)
        return 0;
    TSqliteStatement stmt(*this, QStringLiteral("PRAGMA data_version"));
    stmt.Step();
    // Each opening counts apart, so a file reopened (or replaced) never looks unchanged.
    return (FGeneration << 24) + stmt.Int(0);
}

qint64 TSqliteConnection::ChangeStamp() {
    if (!FDb)
        return 0;
    // data_version moves on other connections' commits, total_changes on ours; the odd factor
    // spreads the first over all bits, so a change of either changes the stamp.
    return qint64((quint64(DataVersion()) * 0x9E3779B97F4A7C15ull) ^
                  quint64(sqlite3_total_changes64(FDb)));
}

// ---- TSqliteStatement ----

TSqliteStatement::TSqliteStatement(TSqliteConnection& AConnection, const QString& ASql)
    : FConnection(&AConnection) {
    // On a closed connection, Raise throws the "not open" error with SQLITE_MISUSE.
    if (!AConnection.IsOpen())
        AConnection.Raise();
    const QByteArray sql = ASql.toUtf8();
    // When preparing fails, the constructor throws, so no destructor runs and no statement is left
    // to finalize.
    if (sqlite3_prepare_v2(AConnection.Handle(), sql.constData(), int(sql.size()), &FStmt,
                           nullptr) != SQLITE_OK)
        AConnection.Raise();
}

TSqliteStatement::TSqliteStatement(TSqliteStatement&& AOther) noexcept
    : FConnection(AOther.FConnection), FStmt(AOther.FStmt) {
    // The moved-from statement holds null, which finalizing ignores.
    AOther.FStmt = nullptr;
}

TSqliteStatement::~TSqliteStatement() {
    sqlite3_finalize(FStmt);
}

void TSqliteStatement::Check(int ACode) const {
    if (ACode != SQLITE_OK)
        FConnection->Raise();
}

int TSqliteStatement::RequireParameter(const char* AName) const {
    // Names must include their prefix, such as ":id"; 0 means the SQL has no parameter of that
    // name.
    const int index = sqlite3_bind_parameter_index(FStmt, AName);
    if (index == 0)
        throw TStoreError(
            QStringLiteral("Unknown statement parameter %1").arg(QString::fromLatin1(AName)));
    return index;
}

void TSqliteStatement::Bind(int AIndex, qint64 AValue) {
    Check(sqlite3_bind_int64(FStmt, AIndex, AValue));
}

void TSqliteStatement::Bind(int AIndex, const QString& AValue) {
    const QByteArray utf8 = AValue.toUtf8();
    // An empty string stays an empty string, never NULL.
    Check(sqlite3_bind_text(FStmt, AIndex, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()),
                            SQLITE_TRANSIENT));
}

void TSqliteStatement::Bind(const char* AName, qint64 AValue) {
    Bind(RequireParameter(AName), AValue);
}

void TSqliteStatement::Bind(const char* AName, const QString& AValue) {
    Bind(RequireParameter(AName), AValue);
}

void TSqliteStatement::Bind(const char* AName, const QByteArray& AValue) {
    const int index = RequireParameter(AName);
    // An empty array binds NULL, so a zero-length blob is stored as NULL; Blob reads both back as
    // an empty array.
    if (AValue.isEmpty())
        Check(sqlite3_bind_null(FStmt, index));
    else
        Check(sqlite3_bind_blob64(FStmt, index, AValue.constData(), sqlite3_uint64(AValue.size()),
                                  SQLITE_TRANSIENT));
}

void TSqliteStatement::BindNull(const char* AName) {
    Check(sqlite3_bind_null(FStmt, RequireParameter(AName)));
}

bool TSqliteStatement::Step() {
    // Any code besides a row or done raises, and Raise never returns, so no value follows it.
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    FConnection->Raise();
}

void TSqliteStatement::Execute() {
    while (Step()) {
    }
}

void TSqliteStatement::Reset() {
    sqlite3_reset(FStmt);
}

int TSqliteStatement::ColumnCount() const {
    return sqlite3_column_count(FStmt);
}

int TSqliteStatement::ColumnIndex(const char* AName) const {
    const int n = sqlite3_column_count(FStmt);
    // Matching ignores letter case, and when two columns share a name the first one wins.
    for (int i = 0; i < n; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(FStmt, i), AName) == 0)
            return i;
    return -1;
}

int TSqliteStatement::RequireColumn(const char* AName) const {
    const int index = ColumnIndex(AName);
    if (index < 0)
        throw TStoreError(QStringLiteral("No such column: %1").arg(QString::fromLatin1(AName)));
    return index;
}

bool TSqliteStatement::IsNull(int AColumn) const {
    return sqlite3_column_type(FStmt, AColumn) == SQLITE_NULL;
}

qint64 TSqliteStatement::Int(int AColumn) const {
    return sqlite3_column_int64(FStmt, AColumn);
}

QString TSqliteStatement::Text(int AColumn) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, AColumn));
    if (!text)
        return QString();
    const int size = sqlite3_column_bytes(FStmt, AColumn);
    QString value = QString::fromUtf8(text, size);
    // The decoder drops a leading byte-order mark; a stored text keeps every character.
    if (size >= 3 && qstrncmp(text, "\xEF\xBB\xBF", 3) == 0)
        value.prepend(QChar(0xFEFF));
    return value;
}

std::string_view TSqliteStatement::Utf8(int AColumn) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, AColumn));
    // The view points into SQLite's buffer, so the caller copies it before the next Step or Reset.
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(FStmt, AColumn)))
                : std::string_view();
}

QByteArray TSqliteStatement::Blob(int AColumn) const {
    const void* data = sqlite3_column_blob(FStmt, AColumn);
    const int size = sqlite3_column_bytes(FStmt, AColumn);
    // A NULL column and a zero-length blob both read as an empty array.
    return data && size > 0 ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
}
