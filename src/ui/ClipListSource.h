#pragma once

#include "ui/ClipListModel.h"

#include <QList>
#include <QString>

class TdmData;

// What the list needs of one stored clip, read without the picture and raw format columns.
struct TListedClip {
    qint64 Id = 0;
    QString Caption; // title, else the summary; "📌 " in front when pinned
    QString HotkeyText;
    QString SearchText; // the four search texts, case-folded, separated by NUL characters
};

// The clip list's rows in display order, read from the current category's file only when the
// file changed since the last read (by this program or another process).
class TClipListSource {
public:
    explicit TClipListSource(TdmData& AData) : FData(AData) {}

    const QList<TListedClip>& Rows();
    // The shown items for a filter (trimmed here; empty shows every clip).
    QList<TClipListItem> Filtered(const QString& AFilter);
    void Invalidate() { FStamp = -1; }

private:
    void Read();

    TdmData& FData;
    QString FPath;
    qint64 FStamp = -1;
    QList<TListedClip> FRows;
};

// The filter test of one row: the trimmed filter occurs as one piece in at least one of the
// four texts, ignoring letter case; an empty filter matches every row. "%" and "_" are
// ordinary characters.
bool MatchesFilter(const QString& AFilter, const QString& ATitleAndText, const QString& AHtml,
                   const QString& ARtf, const QString& AFilesAndHotkey);
