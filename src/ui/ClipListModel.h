#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>

class TClipListSource;
struct TClipSearch;

// What the list shows of one stored clip: its id (the only link back to the clip) and the texts
// of its two columns. Gone: the clip was no longer in the file when its row was read.
struct TListedClip {
    qint64 Id = 0;
    QString Caption; // title, else the summary; "📌 " in front when pinned
    QString HotkeyText;
    bool Gone = false;
};

// The clip list's two columns ("Clipboard items", "Hotkey"). The model holds the ids of the
// matching clips only; the rows' texts are read from the store for the rows being painted, a
// page at a time, and only a bounded number of them is kept, so memory does not grow with the
// history. A rebuild lists the first matches at once and a long search goes on in slices
// between events, adding rows as it finds them.
class TClipListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TClipListModel(QObject* AParent = nullptr);
    ~TClipListModel() override;

    void SetSource(TClipListSource* ASource) { FSource = ASource; }
    // Lists the clips matching AFilter; AKeep (0 for none) is the selection the caller restores,
    // so it is searched for before the rebuild returns.
    void Rebuild(const QString& AFilter, qint64 AKeep);
    // Clips whose hotkey is stored but not active, because another application holds the
    // combination: their Hotkey column is grey with a hint. Kept across rebuilds.
    void SetInactiveHotkeys(const QSet<qint64>& AIds);
    bool IsHotkeyInactive(qint64 AId) const { return FInactiveHotkeys.contains(AId); }
    qint64 IdAt(int ARow) const;
    QString CaptionAt(int ARow) const;
    int RowOf(qint64 AId) const; // -1 when absent
    bool SearchRunning() const;
    qsizetype KeptRowCount() const { return FRows.size(); }

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    // The headers are translated each time they are asked for; RetranslateHeaders tells the
    // view that the language changed.
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    void RetranslateHeaders() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1); }

    // The rows read for one page, and the most kept at once.
    static constexpr int PageRows = 128;
    static constexpr int MaxKeptRows = 2048;

Q_SIGNALS:
    // The list no longer shows the file as it is: a listed clip is gone, or another process
    // wrote while a search ran. Sent once per rebuild, after the event that found it.
    void RowsVanished();

private:
    static qsizetype OneAddedAt(const QList<qint64>& AOld, const QList<qint64>& ANew);
    const TListedClip& Row(int ARow) const;
    void ContinueSearch();
    void ReportVanished() const;

    TClipListSource* FSource = nullptr;
    QList<qint64> FIds;
    mutable QHash<qint64, TListedClip> FRows;
    std::unique_ptr<TClipSearch> FSearch;
    QTimer FSearchSlices;
    mutable bool FVanishedReported = false;
    QSet<qint64> FInactiveHotkeys;
};
