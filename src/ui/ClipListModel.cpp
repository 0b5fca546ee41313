#include "ui/ClipListModel.h"

void TClipListModel::SetItems(QList<TClipListItem> AItems) {
    beginResetModel();
    FItems = std::move(AItems);
    endResetModel();
}

qint64 TClipListModel::IdAt(int ARow) const {
    return ARow >= 0 && ARow < FItems.size() ? FItems.at(ARow).Id : 0;
}

int TClipListModel::RowOf(qint64 AId) const {
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).Id == AId)
            return i;
    return -1;
}

void TClipListModel::SetHeaders(const QString& AClipsCaption, const QString& AHotkeyCaption) {
    FHeaders[0] = AClipsCaption;
    FHeaders[1] = AHotkeyCaption;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
}

int TClipListModel::rowCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : int(FItems.size());
}

int TClipListModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : 2;
}

QVariant TClipListModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || AIndex.row() >= FItems.size())
        return {};
    const TClipListItem& item = FItems.at(AIndex.row());
    if (ARole == Qt::DisplayRole)
        return AIndex.column() == 0 ? item.Caption : item.HotkeyText;
    if (ARole == Qt::TextAlignmentRole && AIndex.column() == 1)
        return int(Qt::AlignCenter);
    if (ARole == Qt::UserRole)
        return item.Id;
    return {};
}

QVariant TClipListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection > 1)
        return {};
    if (ARole == Qt::DisplayRole)
        return FHeaders[ASection];
    if (ARole == Qt::TextAlignmentRole && ASection == 1)
        return int(Qt::AlignCenter);
    return {};
}
