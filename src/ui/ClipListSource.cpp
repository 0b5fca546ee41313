#include "ui/ClipListSource.h"

#include "capture/CapturedClip.h"
#include "store/uData.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

// Holds one read transaction for its scope (unless the connection is in one already): another
// process cannot commit between the statements read inside it.
class TReadTransaction {
public:
    explicit TReadTransaction(TSqliteConnection& AConnection)
        : FConnection(AConnection), FOwn(sqlite3_get_autocommit(AConnection.Handle()) != 0) {
        if (FOwn)
            FConnection.Execute(QStringLiteral("BEGIN"));
    }
    ~TReadTransaction() {
        // Nothing was written, so ending it cannot lose anything; a failure is ignored.
        if (FOwn)
            sqlite3_exec(FConnection.Handle(), "COMMIT", nullptr, nullptr, nullptr);
    }
    TReadTransaction(const TReadTransaction&) = delete;
    TReadTransaction& operator=(const TReadTransaction&) = delete;

private:
    TSqliteConnection& FConnection;
    bool FOwn;
};

const QString RowById = QStringLiteral(
    "SELECT id, kind, title, text, html, rtf, files, hotkey_text, pinned FROM items WHERE id=?");

TListedClip RowFrom(const TSqliteStatement& AStmt) {
    TListedClip row;
    row.Id = AStmt.Int(0);
    row.HotkeyText = AStmt.Text(7);
    row.Caption = TrimClipText(AStmt.Text(2));
    if (row.Caption.isEmpty())
        row.Caption = ClipSummary(int(AStmt.Int(1)), AStmt.Text(3), AStmt.Text(4), AStmt.Text(5),
                                  AStmt.Text(6));
    if (AStmt.Int(8) == 1)
        row.Caption.prepend(QStringLiteral("\U0001F4CC "));
    return row;
}

bool RowMatches(const TSqliteStatement& AStmt, const TClipFilter& AFilter) {
    return AFilter.Matches(AStmt.Utf8(2), AStmt.Utf8(3), AStmt.Utf8(4), AStmt.Utf8(5),
                           AStmt.Utf8(6), AStmt.Utf8(7));
}

// The deadline is looked at once per this many rows; a row costs microseconds.
constexpr int RowsPerDeadlineCheck = 32;
// A search's first part compares at least this many clips whatever the deadline, so that a
// small category is always listed whole at once.
constexpr qsizetype RowsBeforeFirstDeadline = 2000;

} // namespace

bool MatchesFilter(const QString& AFilter, const QString& ATitleAndText, const QString& AHtml,
                   const QString& ARtf, const QString& AFilesAndHotkey) {
    return TClipFilter(AFilter).Matches(ATitleAndText, AHtml, ARtf, AFilesAndHotkey);
}

// ---- the ids in display order ----

void TClipListSource::ReadAllIds() {
    ++FFullReads;
    QList<qint64> ids;
    TSqliteStatement stmt(FData.Connection(),
                          QStringLiteral("SELECT id FROM items") + TdmData::DisplayOrder());
    while (stmt.Step())
        ids.append(stmt.Int(0));
    FOrderedIds = std::move(ids);
}

// Places the rows this program wrote again, each by a binary search that lets SQLite compare
// two rows in display order, so that a new clip costs the same in any size of history. False
// when too much changed for that to pay, or when rows may have gone unreported (a whole table
// emptied at once reports no row).
bool TClipListSource::PlaceTouched(const QSet<qint64>& ATouched) {
    if (ATouched.isEmpty() || ATouched.size() > 64)
        return false;
    for (qint64 id : ATouched) {
        const auto found = std::find(FOrderedIds.cbegin(), FOrderedIds.cend(), id);
        if (found != FOrderedIds.cend())
            FOrderedIds.erase(found);
    }
    TSqliteConnection& connection = FData.Connection();
    TSqliteStatement exists(connection, QStringLiteral("SELECT 1 FROM items WHERE id=?"));
    // NOT INDEXED: the two rows are looked up by id; the planner would otherwise walk the
    // display-order index to spare the sort of two rows, a scan of the whole list per step.
    TSqliteStatement first(connection,
                           QStringLiteral("SELECT id FROM items NOT INDEXED WHERE id IN (?, ?)") +
                               TdmData::DisplayOrder() + QStringLiteral(" LIMIT 1"));
    for (qint64 id : ATouched) {
        exists.Bind(1, id);
        const bool present = exists.Step();
        exists.Reset();
        if (!present)
            continue;
        qsizetype low = 0;
        qsizetype high = FOrderedIds.size();
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            first.Bind(1, id);
            first.Bind(2, FOrderedIds.at(middle));
            const bool before = first.Step() && first.Int(0) == id;
            first.Reset();
            if (before)
                high = middle;
            else
                low = middle + 1;
        }
        FOrderedIds.insert(low, id);
    }
    return true;
}

const QList<qint64>& TClipListSource::OrderedIds() {
    if (!FData.IsOpen()) {
        FOrderedIds.clear();
        FPath.clear();
        FStamp = -1;
        return FOrderedIds;
    }
    TSqliteConnection& connection = FData.Connection();
    const QString path = connection.Path();
    const qint64 stamp = connection.ChangeStamp();
    if (path == FPath && stamp == FStamp)
        return FOrderedIds;
    // Both stay invalid if a read fails half-way, so that the next call reads everything.
    const qint64 readVersion = std::exchange(FDataVersion, -1);
    FStamp = -1;
    TReadTransaction snapshot(connection);
    const qint64 dataVersion = connection.DataVersion();
    const QSet<qint64> touched = connection.TakeTouchedRows();
    if (path != FPath) {
        FOrderedIds = {};
        FLastMatches = {};
        ReadAllIds();
    } else if (dataVersion != readVersion || !PlaceTouched(touched)) {
        ReadAllIds();
    }
    FPath = path;
    FDataVersion = dataVersion;
    FStamp = connection.ChangeStamp(); // of the state just read
    return FOrderedIds;
}

// ---- searching ----

TClipSearch TClipListSource::Search(const QString& AFilter, qint64 AKeep, QDeadlineTimer ADeadline,
                                    QHash<qint64, TListedClip>& AFirstRows) {
    TClipSearch search;
    search.Filter = TClipFilter(AFilter);
    if (!FData.IsOpen())
        return search;
    {
        TSqliteConnection& connection = FData.Connection();
        TReadTransaction snapshot(connection);
        const QList<qint64>& ids = OrderedIds();
        search.Path = FPath;
        search.Stamp = FStamp;
        if (search.Filter.IsEmpty()) {
            search.Candidates = ids;
            search.Matches = ids;
            search.Next = ids.size();
            AFirstRows = ReadRows(ids.first(std::min(ids.size(), FirstRows)));
        } else {
            const bool typedOn = FLastStamp == search.Stamp && search.Filter.Narrows(FLastFilter);
            search.Candidates = typedOn ? FLastMatches : ids;
            if (AKeep != 0) {
                // A selection that cannot match is not waited for.
                TSqliteStatement stmt(connection, RowById);
                stmt.Bind(1, AKeep);
                if (!stmt.Step() || !RowMatches(stmt, search.Filter))
                    AKeep = 0;
            }
            Advance(search, ADeadline, AKeep, &AFirstRows);
        }
    }
    if (search.Done())
        RememberFinished(search);
    if (FAfterSnapshot)
        FAfterSnapshot();
    return search;
}

bool TClipListSource::Continue(TClipSearch& ASearch, QDeadlineTimer ADeadline) {
    if (!FData.IsOpen())
        return false;
    TSqliteConnection& connection = FData.Connection();
    TReadTransaction snapshot(connection);
    if (connection.Path() != ASearch.Path || connection.ChangeStamp() != ASearch.Stamp)
        return false;
    Advance(ASearch, ADeadline, 0, nullptr);
    if (ASearch.Done())
        RememberFinished(ASearch);
    return true;
}

// Compares the clips in order until the search is done or the deadline has passed, but not
// before the kept selection is found. The first part of a search (AFirstRows given) compares a
// minimum of clips first, hands out the rows of the first matches and ends as soon as they fill
// the first screens.
bool TClipListSource::Advance(TClipSearch& ASearch, QDeadlineTimer ADeadline, qint64 AKeep,
                              QHash<qint64, TListedClip>* AFirstRows) {
    TSqliteStatement stmt(FData.Connection(), RowById);
    bool keepFound = AKeep == 0;
    const qsizetype atLeastTo = AFirstRows ? ASearch.Next + RowsBeforeFirstDeadline : 0;
    int sinceCheck = 0;
    while (!ASearch.Done()) {
        const qint64 id = ASearch.Candidates.at(ASearch.Next++);
        stmt.Bind(1, id);
        if (stmt.Step() && RowMatches(stmt, ASearch.Filter)) {
            ASearch.Matches.append(id);
            if (AFirstRows && AFirstRows->size() < FirstRows)
                AFirstRows->insert(id, RowFrom(stmt));
            keepFound = keepFound || id == AKeep;
        }
        stmt.Reset();
        if (++sinceCheck == RowsPerDeadlineCheck) {
            sinceCheck = 0;
            const bool screensFound = AFirstRows && AFirstRows->size() >= FirstRows;
            if (keepFound && ASearch.Next >= atLeastTo && (screensFound || ADeadline.hasExpired()))
                break;
        }
    }
    return ASearch.Done();
}

void TClipListSource::RememberFinished(const TClipSearch& ASearch) {
    FLastFilter = ASearch.Filter;
    FLastMatches = ASearch.Matches;
    FLastStamp = ASearch.Stamp;
}

QHash<qint64, TListedClip> TClipListSource::ReadRows(const QList<qint64>& AIds) {
    QHash<qint64, TListedClip> rows;
    if (!FData.IsOpen())
        return rows;
    rows.reserve(AIds.size());
    TSqliteConnection& connection = FData.Connection();
    TReadTransaction snapshot(connection);
    TSqliteStatement stmt(connection, RowById);
    for (qint64 id : AIds) {
        stmt.Bind(1, id);
        if (stmt.Step())
            rows.insert(id, RowFrom(stmt));
        stmt.Reset();
    }
    return rows;
}
