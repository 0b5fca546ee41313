#pragma once

#include "ui/ClipListModel.h"

#include <QList>
#include <QString>

#include <functional>

class TdmData;
class TSqliteStatement;

// The clip list's rows in display order, read without the picture and raw format columns.
// The category file is read again only as far as it changed: after this program's own writes
// only the rows it wrote and the order are read; after another process wrote to the file, or
// another file was opened, everything is. Each read runs in one read transaction, so the order
// and the rows it reads belong to the same state of the file.
class TClipListSource {
public:
    explicit TClipListSource(TdmData& AData) : FData(AData) {}

    const QList<TListedClip>& Rows();
    // The rows and the positions of those that match the filter (trimmed here; empty shows
    // all), from one read of the file: another process writing meanwhile changes the next
    // rebuild, never this one.
    TClipListSnapshot Filtered(const QString& AFilter);

    // Runs after each snapshot is taken and before it is handed out, so that a test can let
    // another writer in at the moment that matters.
    void SetAfterSnapshotHook(std::function<void()> AHook) { FAfterSnapshot = std::move(AHook); }

private:
    void ReadAll();
    void ReadChanged(const QSet<qint64>& ATouched);
    static TListedClip RowFrom(const TSqliteStatement& AStmt);

    TdmData& FData;
    QString FPath;
    qint64 FStamp = -1;
    qint64 FDataVersion = -1;
    QList<TListedClip> FRows;
    // The last filter and its matches while the rows stay as they are: a filter that contains
    // it (the user typed on) can only match among those.
    QString FLastFilter;
    QList<int> FLastShown;
    std::function<void()> FAfterSnapshot;
};

// The filter test of one row: the trimmed filter occurs as one piece in at least one of the
// four texts, ignoring letter case; an empty filter matches every row. "%" and "_" are
// ordinary characters.
bool MatchesFilter(const QString& AFilter, const QString& ATitleAndText, const QString& AHtml,
                   const QString& ARtf, const QString& AFilesAndHotkey);
