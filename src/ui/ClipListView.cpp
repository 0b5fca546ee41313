#include "ui/ClipListView.h"

#include "i18n/translation.h"

#include <QAbstractButton>

TClipListView::TClipListView(QWidget* AParent) : QTableView(AParent) {
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setAccessibleName(Translate("Clipboard items")); // its rows are the clips
    // one height for every row, so nothing is measured per row
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // the table's corner button is off, but still a control that screen readers list
    for (QAbstractButton* corner : findChildren<QAbstractButton*>())
        corner->setAccessibleName(Translate("Clipboard items"));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
