#include "ui/ClipListModel.h"

#include "i18n/translation.h"

#include <QGuiApplication>
#include <QPalette>

void TClipListModel::SetRows(TClipListSnapshot ASnapshot) {
    // A position outside the rows would be read while painting; none should come, none is kept.
    ASnapshot.Shown.removeIf(
        [&](int AIndex) { return AIndex < 0 || AIndex >= ASnapshot.Rows.size(); });
    beginResetModel();
    FRows = std::move(ASnapshot.Rows);
    FShown = std::move(ASnapshot.Shown);
    endResetModel();
}

void TClipListModel::SetInactiveHotkeys(const QSet<qint64>& AIds) {
    if (AIds == FInactiveHotkeys)
        return;
    FInactiveHotkeys = AIds;
    if (!FShown.isEmpty())
        Q_EMIT dataChanged(index(0, 1), index(int(FShown.size()) - 1, 1));
}

qint64 TClipListModel::IdAt(int ARow) const {
    return ARow >= 0 && ARow < FShown.size() ? At(ARow).Id : 0;
}

QString TClipListModel::CaptionAt(int ARow) const {
    return ARow >= 0 && ARow < FShown.size() ? At(ARow).Caption : QString();
}

int TClipListModel::RowOf(qint64 AId) const {
    for (int i = 0; i < FShown.size(); ++i)
        if (At(i).Id == AId)
            return i;
    return -1;
}

int TClipListModel::rowCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : int(FShown.size());
}

int TClipListModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : 2;
}

QVariant TClipListModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || AIndex.row() >= FShown.size())
        return {};
    const TListedClip& item = At(AIndex.row());
    if (ARole == Qt::DisplayRole)
        return AIndex.column() == 0 ? item.Caption : item.HotkeyText;
    if (ARole == Qt::TextAlignmentRole && AIndex.column() == 1)
        return int(Qt::AlignCenter);
    if (ARole == Qt::UserRole)
        return item.Id;
    if (AIndex.column() == 1 && FInactiveHotkeys.contains(item.Id)) {
        if (ARole == Qt::ForegroundRole)
            return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (ARole == Qt::ToolTipRole)
            return Translate("This hotkey is not active: another application uses the "
                             "combination.");
    }
    return {};
}

QVariant TClipListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection > 1)
        return {};
    if (ARole == Qt::DisplayRole)
        return ASection == 0 ? Translate("Clipboard items") : Translate("Hotkey");
    if (ARole == Qt::TextAlignmentRole && ASection == 1)
        return int(Qt::AlignCenter);
    return {};
}
