#pragma once

#include "i18n/translation.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

// What the list keeps of one stored clip: its id (the only link back to the clip), the texts it
// shows, and what the search box searches.
struct TListedClip {
    qint64 Id = 0;
    QString Caption; // title, else the summary; "📌 " in front when pinned
    QString HotkeyText;
    QString SearchText; // the four search texts, case-folded, separated by NUL characters
};

// One rebuild of the list: the rows as read at one moment and the positions among them that
// the filter shows. Both come from the same read, so every position fits these rows.
struct TClipListSnapshot {
    QList<TListedClip> Rows;
    QList<int> Shown;
};

// The clip list's two columns ("Clipboard items", "Hotkey") over the rows of the last rebuild;
// a rebuild replaces all rows in one model reset. The rows are shared with the list source, the
// model only picks which of them are shown.
class TClipListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(TClipListSnapshot ASnapshot);
    // Clips whose hotkey is stored but not active, because another application holds the
    // combination: their Hotkey column is grey with a hint. Kept across rebuilds.
    void SetInactiveHotkeys(const QSet<qint64>& AIds);
    bool IsHotkeyInactive(qint64 AId) const { return FInactiveHotkeys.contains(AId); }
    qint64 IdAt(int ARow) const;
    QString CaptionAt(int ARow) const;
    int RowOf(qint64 AId) const; // first row with that id, -1 when absent

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    // The headers are translated each time they are asked for; RetranslateHeaders tells the
    // view that the language changed.
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    void RetranslateHeaders() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1); }

private:
    const TListedClip& At(int ARow) const { return FRows.at(FShown.at(ARow)); }

    QList<TListedClip> FRows;
    QList<int> FShown;
    QSet<qint64> FInactiveHotkeys;
};
