#include "ui/ClipListModel.h"

#include "i18n/translation.h"
#include "ui/ClipListSource.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace {

// How long a rebuild searches before the list is shown, and how long each later slice runs.
constexpr int FirstPartMs = 15;
constexpr int SliceMs = 10;

} // namespace

TClipListModel::TClipListModel(QObject* AParent) : QAbstractTableModel(AParent) {
    FSearchSlices.setSingleShot(true);
    FSearchSlices.setInterval(0);
    connect(&FSearchSlices, &QTimer::timeout, this, &TClipListModel::ContinueSearch);
}

TClipListModel::~TClipListModel() = default;

void TClipListModel::Rebuild(const QString& AFilter, qint64 AKeep) {
    FSearchSlices.stop();
    QHash<qint64, TListedClip> first;
    TClipSearch search;
    if (FSource)
        search = FSource->Search(AFilter, AKeep, QDeadlineTimer(FirstPartMs), first);
    const bool wasWhole = !SearchRunning();
    FSearch = std::make_unique<TClipSearch>(std::move(search));
    FVanishedReported = false;
    const QList<qint64>& ids = FSearch->Matches;
    const qsizetype added = wasWhole && FSearch->Done() ? OneAddedAt(FIds, ids) : -1;
    if (added >= 0) {
        // A new clip: one row goes in, and the view keeps what it knows of the others.
        beginInsertRows({}, int(added), int(added));
        FIds = ids;
        FRows = std::move(first);
        endInsertRows();
    } else if (wasWhole && FSearch->Done() && ids == FIds) {
        // The same clips in the same order: only their texts may have changed.
        FIds = ids;
        FRows = std::move(first);
        if (!FIds.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(FIds.size()) - 1, 1));
    } else {
        beginResetModel();
        FIds = ids;
        FRows = std::move(first);
        endResetModel();
    }
    if (!FSearch->Done())
        FSearchSlices.start();
}

// The place of the one id that ANew holds more than AOld, the rest in the same order; -1 when
// the two differ otherwise.
qsizetype TClipListModel::OneAddedAt(const QList<qint64>& AOld, const QList<qint64>& ANew) {
    if (ANew.size() != AOld.size() + 1)
        return -1;
    const auto differs = std::mismatch(AOld.cbegin(), AOld.cend(), ANew.cbegin());
    const qsizetype at = differs.first - AOld.cbegin();
    return std::equal(AOld.cbegin() + at, AOld.cend(), ANew.cbegin() + at + 1) ? at : -1;
}

bool TClipListModel::SearchRunning() const {
    return FSearch && !FSearch->Done();
}

void TClipListModel::ContinueSearch() {
    if (!FSource || !SearchRunning())
        return;
    const qsizetype before = FSearch->Matches.size();
    if (!FSource->Continue(*FSearch, QDeadlineTimer(SliceMs))) {
        FSearch->Next = FSearch->Candidates.size(); // stale: the rebuild it asks for starts anew
        ReportVanished();
        return;
    }
    const qsizetype found = FSearch->Matches.size();
    if (found > before) {
        beginInsertRows({}, int(before), int(found - 1));
        FIds.append(FSearch->Matches.sliced(before));
        endInsertRows();
    }
    if (!FSearch->Done())
        FSearchSlices.start();
}

void TClipListModel::ReportVanished() const {
    if (FVanishedReported)
        return;
    FVanishedReported = true;
    // Not from inside painting or a search: the rebuild it leads to resets this model.
    QMetaObject::invokeMethod(const_cast<TClipListModel*>(this), &TClipListModel::RowsVanished,
                              Qt::QueuedConnection);
}

// The row's texts, read with the page around it when they are not kept. When the page would
// take the kept rows past their limit, all kept rows are let go first, so that what is kept
// stays bounded.
const TListedClip& TClipListModel::Row(int ARow) const {
    const qint64 id = FIds.at(ARow);
    auto found = FRows.constFind(id);
    if (found != FRows.constEnd())
        return *found;
    const int from = std::max(0, ARow - PageRows / 2);
    const int to = std::min(int(FIds.size()), from + PageRows);
    const QList<qint64> page = FIds.sliced(from, to - from);
    QHash<qint64, TListedClip> read =
        FSource ? FSource->ReadRows(page) : QHash<qint64, TListedClip>();
    if (FRows.size() + page.size() > MaxKeptRows)
        FRows.clear();
    for (qint64 pageId : page) {
        auto row = read.constFind(pageId);
        if (row != read.constEnd()) {
            FRows.insert(pageId, *row);
        } else {
            FRows.insert(pageId, TListedClip{pageId, QString(), QString(), true});
            ReportVanished();
        }
    }
    return FRows.find(id).value();
}

void TClipListModel::SetInactiveHotkeys(const QSet<qint64>& AIds) {
    if (AIds == FInactiveHotkeys)
        return;
    FInactiveHotkeys = AIds;
    if (!FIds.isEmpty())
        Q_EMIT dataChanged(index(0, 1), index(int(FIds.size()) - 1, 1));
}

qint64 TClipListModel::IdAt(int ARow) const {
    return ARow >= 0 && ARow < FIds.size() ? FIds.at(ARow) : 0;
}

QString TClipListModel::CaptionAt(int ARow) const {
    return ARow >= 0 && ARow < FIds.size() ? Row(ARow).Caption : QString();
}

int TClipListModel::RowOf(qint64 AId) const {
    return AId != 0 ? int(FIds.indexOf(AId)) : -1;
}

int TClipListModel::rowCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : int(FIds.size());
}

int TClipListModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : 2;
}

QVariant TClipListModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || AIndex.row() >= FIds.size())
        return {};
    if (ARole == Qt::UserRole)
        return FIds.at(AIndex.row());
    if (ARole == Qt::TextAlignmentRole)
        return AIndex.column() == 1 ? QVariant(int(Qt::AlignCenter)) : QVariant();
    if (ARole == Qt::DisplayRole) {
        const TListedClip& item = Row(AIndex.row());
        return AIndex.column() == 0 ? item.Caption : item.HotkeyText;
    }
    if (AIndex.column() == 1 && FInactiveHotkeys.contains(FIds.at(AIndex.row()))) {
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
