#pragma once

#include <QAbstractTableModel>
#include <QList>

// One shown row of the clip list: the clip's id is the only link back to the clip.
struct TClipListItem {
    qint64 Id = 0;
    QString Caption;
    QString HotkeyText;
};

// The clip list's two columns ("Clipboard items", "Hotkey") over the rows of the last rebuild;
// a rebuild replaces all rows in one model reset.
class TClipListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetItems(QList<TClipListItem> AItems);
    const QList<TClipListItem>& Items() const { return FItems; }
    qint64 IdAt(int ARow) const;
    int RowOf(qint64 AId) const; // first row with that id, -1 when absent
    void SetHeaders(const QString& AClipsCaption, const QString& AHotkeyCaption);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
    QList<TClipListItem> FItems;
    QString FHeaders[2] = {QStringLiteral("Clipboard items"), QStringLiteral("Hotkey")};
};
