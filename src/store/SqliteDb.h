#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A failing database or file operation of the store. The text is SQLite's own message (or the
// store's sentence for errors it finds itself), so the user sees what went wrong.
// ACode is SQLite's extended result code and ASystemErrno the operating system's error behind it
// (0 when unknown), so that a caller can tell a damaged file from a full disk.
class TStoreError : public std::runtime_error {
public:
    explicit TStoreError(const QString& AMessage, int ACode = 0, int ASystemErrno = 0);
    QString Message() const { return QString::fromUtf8(what()); }
    int Code() const { return FCode; }
    int SystemErrno() const { return FSystemErrno; }

private:
    int FCode;
    int FSystemErrno;
};

class TSqliteConnection;

// One prepared statement. Bind by name (":id") or 1-based index, then Step() through the rows.
// Columns are read by name or by 0-based index; NULL reads as empty or 0.
class TSqliteStatement {
public:
    TSqliteStatement(TSqliteConnection& AConnection, const QString& ASql);
    ~TSqliteStatement();
    TSqliteStatement(TSqliteStatement&& AOther) noexcept;
    TSqliteStatement& operator=(TSqliteStatement&&) = delete;
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    void Bind(const char* AName, qint64 AValue);
    void Bind(const char* AName, const QString& AValue);
    void Bind(const char* AName, const QByteArray& AValue); // empty binds NULL
    void BindNull(const char* AName);
    void Bind(int AIndex, qint64 AValue);
    void Bind(int AIndex, const QString& AValue);

    // Advances to the next row; false when there is none. Raises on errors.
    bool Step();
    // Runs a statement that returns no rows.
    void Execute();
    // Makes the statement ready to run again; bindings stay.
    void Reset();

    int ColumnCount() const;
    int ColumnIndex(const char* AName) const; // -1 when absent
    sqlite3_stmt* Handle() const { return FStmt; }
    bool IsNull(int AColumn) const;
    qint64 Int(int AColumn) const;
    QString Text(int AColumn) const;
    // The column's UTF-8 bytes in SQLite's own buffer, valid until the next Step or Reset.
    std::string_view Utf8(int AColumn) const;
    QByteArray Blob(int AColumn) const;
    qint64 Int(const char* AName) const { return Int(RequireColumn(AName)); }
    QString Text(const char* AName) const { return Text(RequireColumn(AName)); }
    QByteArray Blob(const char* AName) const { return Blob(RequireColumn(AName)); }
    bool IsNull(const char* AName) const { return IsNull(RequireColumn(AName)); }

private:
    int RequireColumn(const char* AName) const;
    int RequireParameter(const char* AName) const;
    void Check(int ACode) const;

    TSqliteConnection* FConnection;
    sqlite3_stmt* FStmt = nullptr;
};

// The store's one connection to a database file, with the settings every category file is
// opened with: created when missing, 10 s busy time-out, rollback journal in delete mode,
// SQLite's default (FULL) synchronous writes so that a crash cannot corrupt the history, deleted
// content overwritten, and incremental auto-vacuum for files it creates.
class TSqliteConnection {
public:
    TSqliteConnection() = default;
    ~TSqliteConnection();
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;

    enum class TMode {
        ReadWriteCreate, // read-only all the same when the file's permissions allow no writing
        ReadOnly,        // never writes to the file
        // Read-only, and past the checks that refuse a whole file for one damaged part, so
        // that the rows still readable can be read
        Salvage,
        Memory, // a private database in memory; APath only names it
    };
    void Open(const QString& APath, TMode AMode = TMode::ReadWriteCreate);
    void Close();
    bool IsOpen() const { return FDb != nullptr; }
    // Writes are refused: the file was opened read-only or its permissions allow no writing.
    bool IsReadOnly() const;
    // A file on disk that takes writes: not a database in memory, nor a read-only one.
    bool IsWritableFile() const;
    QString Path() const { return FPath; }
    // Tells this opening from every other one in the process, even of the same file.
    qint64 Opening() const { return FGeneration; }

    void Execute(const QString& ASql);
    qint64 LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE of this connection.
    qint64 Changes() const;
    // Changes whenever this connection or another process writes to the file.
    qint64 ChangeStamp();
    // Moves on when another connection (another process) commits to the file.
    qint64 DataVersion();
    // The row ids this connection inserted or updated since the last call. Rows that are only
    // deleted may be missing.
    QSet<qint64> TakeTouchedRows();
    // Hands the page cache back to the heap; it fills again as reads need it.
    void ReleaseCacheMemory();

    sqlite3* Handle() const { return FDb; }
    [[noreturn]] void Raise() const;

private:
    static void UpdateHook(void* AContext, int AOperation, const char* ADatabase,
                           const char* ATable, long long ARowId);

    sqlite3* FDb = nullptr;
    QString FPath;
    qint64 FGeneration = 0;
    QSet<qint64> FTouchedRows;
};
