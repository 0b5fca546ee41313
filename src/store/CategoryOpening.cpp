#include "store/CategoryOpening.h"

#include "store/uData.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

namespace {

QString JournalOf(const QString& APath) {
    return APath + QStringLiteral("-journal");
}

// Each in-memory copy gets a name of its own, so that the list and the preview never take two
// copies for the same unchanged file.
QString MemoryName(const QString& APath) {
    static int counter = 0;
    return APath + QStringLiteral("#read-") + QString::number(++counter);
}

void Rollback(TSqliteConnection& AConnection) {
    sqlite3_exec(AConnection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

TStoreProblem ProblemOf(const TStoreError& AError) {
    switch (AError.Code() & 0xff) {
    case SQLITE_OK:
        return TStoreProblem::Other;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return TStoreProblem::Damaged;
    case SQLITE_FULL:
        return TStoreProblem::DiskFull;
    case SQLITE_READONLY:
        return AError.Code() == SQLITE_READONLY_DIRECTORY ? TStoreProblem::ReadOnlyFolder
                                                          : TStoreProblem::ReadOnlyFile;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TStoreProblem::InUse;
    default:
        break;
    }
    switch (AError.SystemErrno()) {
    case ENOSPC:
    case EDQUOT:
        return TStoreProblem::DiskFull;
    case EROFS:
        return TStoreProblem::ReadOnlyFolder;
    case EACCES:
    case EPERM:
        return TStoreProblem::NoAccess;
    default:
        return TStoreProblem::Other;
    }
}

void ProbeWrite(TSqliteConnection& AConnection) {
    AConnection.Execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Changing the schema page makes SQLite write its journal beside the file, as every
        // real write does; the rollback leaves the file as it was.
        AConnection.Execute(QStringLiteral("CREATE TABLE stashwell_write_probe(x)"));
    } catch (const TStoreError&) {
        Rollback(AConnection);
        throw;
    }
    Rollback(AConnection);
}

QString AsideName(const QString& APath) {
    const QFileInfo info(APath);
    const QString stem = info.path() + u'/' + info.completeBaseName() +
                         QStringLiteral(" (damaged ") +
                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString name = stem + QStringLiteral(").db");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(JournalOf(name)); ++n)
        name = stem + QStringLiteral(" ") + QString::number(n) + QStringLiteral(").db");
    return name;
}

int CopyReadableRows(const QString& ASourcePath, TSqliteConnection& ATarget) {
    QStringList targetColumns;
    {
        TSqliteStatement stmt(ATarget, QStringLiteral("PRAGMA table_info(items)"));
        while (stmt.Step())
            targetColumns.append(stmt.Text("name").toLower());
    }
    TSqliteConnection source;
    try {
        source.Open(ASourcePath, TSqliteConnection::TMode::Salvage);
    } catch (const TStoreError&) {
        return 0; // not readable at all
    }
    // Reading the source fails quietly where it is damaged; a failing write to the target
    // raises.
    auto prepare = [&source](const char* ASql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(source.Handle(), ASql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return static_cast<sqlite3_stmt*>(nullptr);
        }
        return stmt;
    };
    sqlite3_stmt* forwards = prepare("SELECT * FROM items ORDER BY id");
    sqlite3_stmt* backwards = prepare("SELECT * FROM items WHERE id > ? ORDER BY id DESC");
    struct TFinalize {
        sqlite3_stmt* A;
        sqlite3_stmt* B;
        ~TFinalize() {
            sqlite3_finalize(A);
            sqlite3_finalize(B);
        }
    } finalize{forwards, backwards};
    if (!forwards || !backwards)
        return 0;

    // The columns both files have, in the source's order.
    QList<int> sourceColumns;
    QStringList names;
    int idColumn = -1;
    for (int i = 0; i < sqlite3_column_count(forwards); ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(forwards, i)).toLower();
        if (name == QStringLiteral("id"))
            idColumn = i;
        if (targetColumns.contains(name) && !names.contains(name)) {
            sourceColumns.append(i);
            names.append(name);
        }
    }
    if (idColumn < 0)
        return 0;
    const QStringList marks(names.size(), QStringLiteral("?"));
    TSqliteStatement insert(ATarget, QStringLiteral("INSERT OR IGNORE INTO items(") +
                                         names.join(u',') + QStringLiteral(") VALUES(") +
                                         marks.join(u',') + u')');
    int count = 0;
    auto copy = [&](sqlite3_stmt* ASource) {
        qint64 last = -1;
        while (sqlite3_step(ASource) == SQLITE_ROW) {
            for (int i = 0; i < sourceColumns.size(); ++i)
                sqlite3_bind_value(insert.Handle(), i + 1,
                                   sqlite3_column_value(ASource, sourceColumns[i]));
            insert.Execute();
            insert.Reset();
            ++count;
            last = sqlite3_column_int64(ASource, idColumn);
        }
        return last;
    };
    ATarget.Execute(QStringLiteral("BEGIN"));
    try {
        // Forwards up to the first damaged part, then backwards from the end down to it.
        sqlite3_bind_int64(backwards, 1, copy(forwards));
        copy(backwards);
        ATarget.Execute(QStringLiteral("COMMIT"));
    } catch (const TStoreError&) {
        Rollback(ATarget);
        throw;
    }
    return count;
}

namespace {

// Renames the damaged file aside and puts a new one with its readable rows in its place; false
// (with everything as it was) when that cannot be done.
bool ReplaceDamaged(TdmData& AData, const QString& APath, TCategoryOpening& AResult) {
    const QString aside = AsideName(APath);
    if (!QFile::rename(APath, aside))
        return false;
    // A journal left beside the file belongs to it: a new file must never have it played back.
    const bool hadJournal = QFileInfo::exists(JournalOf(APath));
    if (hadJournal && !QFile::rename(JournalOf(APath), JournalOf(aside))) {
        QFile::rename(aside, APath);
        return false;
    }
    try {
        AData.OpenDatabase(APath);
        AResult.RowsRead = CopyReadableRows(aside, AData.Connection());
        AResult.KeptAs = aside;
        AResult.State = TCategoryOpening::TState::Replaced;
        return true;
    } catch (const TStoreError&) {
        // Only the new file, made just now, is removed; the damaged one goes back in place.
        AData.CloseDatabase();
        QFile::remove(APath);
        QFile::remove(JournalOf(APath));
        QFile::rename(aside, APath);
        if (hadJournal)
            QFile::rename(JournalOf(aside), JournalOf(APath));
        return false;
    }
}

} // namespace

TCategoryOpening OpenCategoryFile(TdmData& AData, const QString& APath, bool AReplaceDamaged) {
    TCategoryOpening result;
    result.Path = APath;
    AData.CloseDatabase();
    try {
        AData.OpenDatabase(APath);
        TSqliteStatement count(AData.Connection(), QStringLiteral("SELECT COUNT(*) FROM items"));
        count.Step();
    } catch (const TStoreError& e) {
        AData.CloseDatabase();
        result.Problem = ProblemOf(e);
        result.ErrorText = e.Message();
        if (result.Problem == TStoreProblem::Damaged && AReplaceDamaged &&
            ReplaceDamaged(AData, APath, result))
            return result;
        // What can be read is shown from memory; the file is only read.
        TSqliteConnection& memory = AData.Connection();
        memory.Open(MemoryName(APath), TSqliteConnection::TMode::Memory);
        AData.InitDatabase();
        result.RowsRead = CopyReadableRows(APath, memory);
        memory.Execute(QStringLiteral("PRAGMA query_only=ON"));
        memory.TakeTouchedRows();
        result.State = TCategoryOpening::TState::Salvaged;
        return result;
    }
    if (AData.Connection().IsReadOnly()) {
        result.State = TCategoryOpening::TState::ReadOnly;
        result.Problem = TStoreProblem::ReadOnlyFile;
        return result;
    }
    try {
        ProbeWrite(AData.Connection());
    } catch (const TStoreError& e) {
        result.State = TCategoryOpening::TState::ReadOnly;
        result.Problem = ProblemOf(e);
        // The file itself took writes when it was opened: what refuses them is its folder.
        if (result.Problem == TStoreProblem::NoAccess)
            result.Problem = TStoreProblem::ReadOnlyFolder;
        result.ErrorText = e.Message();
    }
    return result;
}
