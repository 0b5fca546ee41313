#pragma once

#include "store/ClipSearch.h"
#include "ui/ClipListModel.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TdmData;

// One search of the clip list: the clips it may match in display order, how far it has come
// and what it found so far. It belongs to one state of the category file (Path, Stamp); once the
// file changes, the search is stale and the list is rebuilt.
struct TClipSearch {
    TClipFilter Filter{QString()};
    QList<qint64> Candidates;
    qsizetype Next = 0;
    QList<qint64> Matches;
    QString Path;
    qint64 Stamp = -1;
    bool Done() const { return Next >= Candidates.size(); }
};

// The clip list's rows come from here, searched in the store: the ids of the category in
// display order are kept (read from an index, and after this program's own writes only the rows
// it wrote are placed again), and a search runs over them in display order, comparing each
// clip's texts in SQLite's buffers, so no clip's texts stay in memory. A search stops early when
// the rows for the first screens are found, and goes on in slices.
class TClipListSource {
public:
    explicit TClipListSource(TdmData& AData) : FData(AData) {}

    // Starts a search and runs it, in one read transaction, until it is done or, once
    // AFirstRows holds the first screens and the selection (AKeep, 0 for none) is found or
    // known not to match, until ADeadline. AFirstRows gets the list rows of the first matches.
    TClipSearch Search(const QString& AFilter, qint64 AKeep, QDeadlineTimer ADeadline,
                       QHash<qint64, TListedClip>& AFirstRows);
    // Runs a search further until ADeadline; false when the file changed since it began, so
    // that its result no longer holds.
    bool Continue(TClipSearch& ASearch, QDeadlineTimer ADeadline);
    // The list rows of these clips; a clip that is gone is missing from the answer.
    QHash<qint64, TListedClip> ReadRows(const QList<qint64>& AIds);
    // The ids of the category in display order (read again as far as the file changed).
    const QList<qint64>& OrderedIds();

    // Runs after each search's first part and before it is handed out, so that a test can let
    // another writer in at the moment that matters.
    void SetAfterSnapshotHook(std::function<void()> AHook) { FAfterSnapshot = std::move(AHook); }

    // How often every id was read anew, rather than only the rows this program wrote.
    qsizetype FullReads() const { return FFullReads; }

    // How many rows the first part of a search lists, and so reads at once.
    static constexpr qsizetype FirstRows = 256;

private:
    bool Advance(TClipSearch& ASearch, QDeadlineTimer ADeadline, qint64 AKeep,
                 QHash<qint64, TListedClip>* AFirstRows);
    void ReadAllIds();
    bool PlaceTouched(const QSet<qint64>& ATouched);
    void RememberFinished(const TClipSearch& ASearch);

    TdmData& FData;
    QString FPath;
    qint64 FStamp = -1;
    qint64 FDataVersion = -1;
    QList<qint64> FOrderedIds;
    qsizetype FFullReads = 0;
    // The last finished search while the file stays as it was: a filter that extends it (the
    // user typed on) can only match among its matches.
    TClipFilter FLastFilter{QString()};
    QList<qint64> FLastMatches;
    qint64 FLastStamp = -1;
    std::function<void()> FAfterSnapshot;
};

// The filter test of one row with the texts the list searches (see TClipFilter).
bool MatchesFilter(const QString& AFilter, const QString& ATitleAndText, const QString& AHtml,
                   const QString& ARtf, const QString& AFilesAndHotkey);
