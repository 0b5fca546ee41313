#include "ui/ClipListSource.h"

#include "capture/CapturedClip.h"
#include "store/uData.h"

#include <QHash>

#include <sqlite3.h>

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

const QChar Separator(0); // never part of a typed filter, so no match spans two texts

const QString ListColumns = QStringLiteral(
    "SELECT id, kind, title, text, html, rtf, files, hotkey_text, pinned FROM items");

QString FoldedSearchText(const QString& ATitleAndText, const QString& AHtml, const QString& ARtf,
                         const QString& AFilesAndHotkey) {
    QString all;
    all.reserve(ATitleAndText.size() + AHtml.size() + ARtf.size() + AFilesAndHotkey.size() + 3);
    all += ATitleAndText;
    all += Separator;
    all += AHtml;
    all += Separator;
    all += ARtf;
    all += Separator;
    all += AFilesAndHotkey;
    return all.toCaseFolded();
}

} // namespace

bool MatchesFilter(const QString& AFilter, const QString& ATitleAndText, const QString& AHtml,
                   const QString& ARtf, const QString& AFilesAndHotkey) {
    const QString filter = TrimClipText(AFilter);
    if (filter.isEmpty())
        return true;
    return FoldedSearchText(ATitleAndText, AHtml, ARtf, AFilesAndHotkey)
        .contains(filter.toCaseFolded());
}

TListedClip TClipListSource::RowFrom(const TSqliteStatement& AStmt) {
    const QString title = AStmt.Text(2);
    const QString text = AStmt.Text(3);
    const QString html = AStmt.Text(4);
    const QString rtf = AStmt.Text(5);
    const QString files = AStmt.Text(6);
    TListedClip row;
    row.Id = AStmt.Int(0);
    row.HotkeyText = AStmt.Text(7);
    row.Caption = TrimClipText(title);
    if (row.Caption.isEmpty())
        row.Caption = ClipSummary(int(AStmt.Int(1)), text, html, rtf, files);
    if (AStmt.Int(8) == 1)
        row.Caption.prepend(QStringLiteral("\U0001F4CC "));
    row.SearchText =
        FoldedSearchText(title + u' ' + text, html, rtf, files + u' ' + row.HotkeyText);
    return row;
}

void TClipListSource::ReadAll() {
    QList<TListedClip> rows;
    TSqliteStatement stmt(FData.Connection(), ListColumns + TdmData::DisplayOrder());
    while (stmt.Step())
        rows.append(RowFrom(stmt));
    FRows = std::move(rows);
}

// Keeps the rows this program did not write, reads those it wrote, and takes the order anew.
void TClipListSource::ReadChanged(const QSet<qint64>& ATouched) {
    QHash<qint64, qsizetype> known;
    known.reserve(FRows.size());
    for (qsizetype i = 0; i < FRows.size(); ++i)
        known.insert(FRows.at(i).Id, i);

    QList<qint64> order;
    {
        TSqliteStatement stmt(FData.Connection(),
                              QStringLiteral("SELECT id FROM items") + TdmData::DisplayOrder());
        while (stmt.Step())
            order.append(stmt.Int(0));
    }
    QHash<qint64, TListedClip> fresh;
    {
        TSqliteStatement stmt(FData.Connection(), ListColumns + QStringLiteral(" WHERE id=?"));
        for (qint64 id : order) {
            if (known.contains(id) && !ATouched.contains(id))
                continue;
            stmt.Bind(1, id);
            if (stmt.Step())
                fresh.insert(id, RowFrom(stmt));
            stmt.Reset();
        }
    }
    QList<TListedClip> rows;
    rows.reserve(order.size());
    for (qint64 id : order) {
        const auto found = fresh.constFind(id);
        if (found != fresh.constEnd())
            rows.append(*found);
        else if (known.contains(id))
            rows.append(FRows.at(known.value(id)));
    }
    FRows = std::move(rows);
}

const QList<TListedClip>& TClipListSource::Rows() {
    TSqliteConnection& connection = FData.Connection();
    const QString path = connection.Path();
    const qint64 stamp = connection.ChangeStamp();
    if (path == FPath && stamp == FStamp)
        return FRows;
    // Both stay invalid if a read fails half-way, so that the next call reads everything.
    FStamp = -1;
    FDataVersion = -1;
    FLastFilter.clear();
    TReadTransaction snapshot(connection);
    const qint64 dataVersion = connection.DataVersion();
    const QSet<qint64> touched = connection.TakeTouchedRows();
    if (path != FPath || dataVersion != FDataVersion)
        ReadAll();
    else
        ReadChanged(touched);
    FPath = path;
    FDataVersion = dataVersion;
    FStamp = connection.ChangeStamp(); // of the state just read
    return FRows;
}

TClipListSnapshot TClipListSource::Filtered(const QString& AFilter) {
    const QString filter = TrimClipText(AFilter).toCaseFolded();
    const QList<TListedClip> rows = Rows(); // shares the rows; a later read replaces FRows only
    QList<int> shown;
    if (!FLastFilter.isEmpty() && filter.contains(FLastFilter)) {
        for (int i : std::as_const(FLastShown))
            if (rows.at(i).SearchText.contains(filter))
                shown.append(i);
    } else {
        shown.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            if (filter.isEmpty() || rows.at(i).SearchText.contains(filter))
                shown.append(i);
    }
    FLastFilter = filter;
    FLastShown = shown;
    if (FAfterSnapshot)
        FAfterSnapshot();
    return {rows, shown};
}
