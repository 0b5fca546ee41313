#pragma once

#include "ui/ClipListModel.h"

#include <QList>
#include <QString>

class TdmData;
class TSqliteStatement;

// The clip list's rows in display order, read without the picture and raw format columns.
// The category file is read again only as far as it changed: after this program's own writes
// only the rows it wrote and the order are read; after another process wrote to the file, or
// another file was opened, everything is.
class TClipListSource {
public:
    explicit TClipListSource(TdmData& AData) : FData(AData) {}

    const QList<TListedClip>& Rows();
    // Indexes into Rows() of the rows that match the filter (trimmed here; empty shows all).
    QList<int> Filtered(const QString& AFilter);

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
};

// The filter test of one row: the trimmed filter occurs as one piece in at least one of the
// four texts, ignoring letter case; an empty filter matches every row. "%" and "_" are
// ordinary characters.
bool MatchesFilter(const QString& AFilter, const QString& ATitleAndText, const QString& AHtml,
                   const QString& ARtf, const QString& AFilesAndHotkey);
