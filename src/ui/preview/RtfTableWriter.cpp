/*
 * Builds one growing QTextTable from RTF row descriptions and cell marks. StartRowDescription and
 * AddCellEdge collect the right edges of a row's cells, and EnterCell creates the table from them
 * on the first cell; after that it appends rows and columns as the cell counters move. NextCell
 * and EndRow only move counters, so the table changes only when the next cell is entered. Close
 * puts the cursor after the table, so the next table paragraph starts a new one.
 */
#include "ui/preview/RtfTableWriter.h"

#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

using RtfLimits::MaxTableColumns;
using RtfLimits::MaxTwips;

void TRtfTableWriter::StartRowDescription() {
    FRowCellx.clear();
    FRowBorders = false;
}

// Edges past MaxTableColumns are ignored, and each kept edge is clamped to 0..MaxTwips.
void TRtfTableWriter::AddCellEdge(int ATwips) {
    if (FRowCellx.size() < MaxTableColumns)
        FRowCellx.append(qBound(0, ATwips, MaxTwips));
}

// Outside a table "\row" does nothing. Inside one it only marks the row as done, so a final "\row"
// before Close adds no empty row.
void TRtfTableWriter::EndRow() {
    if (FTable) {
        FRowDone = true;
        FCellIndex = 0;
    }
}

void TRtfTableWriter::EnterCell(QTextCursor& ACursor) {
    if (!FTable) {
        // A description without "\cellx" still gives one column; the first row's columns come from
        // the edges read before its first cell.
        const int columns = int(std::clamp<qsizetype>(FRowCellx.size(), 1, MaxTableColumns));
        FTable = ACursor.insertTable(1, columns, TableFormat(columns));
        FRowIndex = 0;
        FCellIndex = 0;
        FRowDone = false;
        FCursorRow = 0;
        FCursorColumn = 0;
    }
    if (FRowDone) {
        FTable->appendRows(1);
        ++FRowIndex;
        FCellIndex = 0;
        FRowDone = false;
    }
    // Cells past the limit all land in the last allowed column. A wider row appends columns and
    // drops the width constraints, which no longer cover every column.
    const int column = qMin(FCellIndex, MaxTableColumns - 1);
    if (column >= FTable->columns()) {
        FTable->appendColumns(column - FTable->columns() + 1);
        QTextTableFormat format = FTable->format();
        format.clearColumnWidthConstraints();
        FTable->setFormat(format);
    }
    // The cursor moves only when the cell changes, so later paragraphs of the same cell follow the
    // text already written there.
    if (FCursorRow != FRowIndex || FCursorColumn != column) {
        ACursor = FTable->cellAt(FRowIndex, column).lastCursorPosition();
        FCursorRow = FRowIndex;
        FCursorColumn = column;
    }
}

void TRtfTableWriter::Close(QTextCursor& ACursor) {
    ACursor = FTable->lastCursorPosition();
    ACursor.movePosition(QTextCursor::NextBlock);
    FTable = nullptr;
    FCursorRow = -1;
    FCursorColumn = -1;
}

QTextTableFormat TRtfTableWriter::TableFormat(int AColumns) const {
    QTextTableFormat format;
    format.setBorder(FRowBorders ? 1 : 0);
    format.setBorderBrush(QColor(0, 0, 0));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setAlignment(Qt::AlignLeft);
    QList<qreal> widths;
    int previous = 0;
    for (int i = 0; i < AColumns && i < FRowCellx.size(); ++i) {
        // Each width is the distance from the previous edge, at least one pixel: edges 2000 and
        // 5000 give Pixels(2000) and Pixels(3000).
        widths.append(qMax<qreal>(1, FLengths.Pixels(FRowCellx.at(i) - previous)));
        previous = FRowCellx.at(i);
    }
    // Widths are set only when every column has an edge; otherwise Qt sizes the columns itself.
    if (widths.size() == AColumns) {
        qreal total = 0;
        for (qreal w : widths)
            total += w;
        const qreal available = FDocument->textWidth();
        QList<QTextLength> constraints;
        for (qreal w : widths) {
            // A row wider than the page shares the page by its cells' proportions.
            if (available > 0 && total > available)
                constraints.append(QTextLength(QTextLength::PercentageLength, 100 * w / total));
            else
                constraints.append(QTextLength(QTextLength::FixedLength, w));
        }
        format.setColumnWidthConstraints(constraints);
    }
    return format;
}
