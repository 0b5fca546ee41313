#pragma once

#include <QHeaderView>
#include <QTableView>

// The clip list's view: the two columns as a table without a grid or row headers. A table keeps
// a few bytes per row (its row heights), where a tree view lays out an item of tens of bytes for
// every row at each rebuild, which a history of a million clips would pay in memory and time.
class TClipListView : public QTableView {
    Q_OBJECT
public:
    explicit TClipListView(QWidget* AParent = nullptr);
    // The column headers ("Clipboard items", "Hotkey").
    QHeaderView* header() const { return horizontalHeader(); }
};
