#pragma once

#include <QList>
#include <QTextCursor>
#include <QTextTableFormat>

#include "ui/preview/RtfFormats.h"

class QTextDocument;
class QTextTable;

// Builds a QTextTable from RTF's rows: "\trowd" and "\cellx" describe a row, "\intbl"
// paragraphs fill its cells, "\cell" and "\row" end them. Consecutive rows share one table
// until a paragraph outside the table comes.
class TRtfTableWriter {
public:
    TRtfTableWriter(QTextDocument* ADocument, const TRtfLengths& ALengths)
        : FDocument(ADocument), FLengths(ALengths) {}

    // "\trowd": the row description starts anew.
    void StartRowDescription();
    // "\cellx": the right edge of the next cell.
    void AddCellEdge(int ATwips);
    // A border style word: the table is drawn with lines.
    void SetBorders() { FRowBorders = true; }

    // Moves ACursor into the current cell, inserting the table, a row or columns as needed.
    void EnterCell(QTextCursor& ACursor);
    // "\cell": text after it goes to the next cell.
    void NextCell() { ++FCellIndex; }
    // "\row": text after it goes to a new row.
    void EndRow();

    bool IsOpen() const { return FTable != nullptr; }
    // Moves ACursor behind the table; the next table paragraph starts a new table.
    void Close(QTextCursor& ACursor);

private:
    QTextTableFormat TableFormat(int AColumns) const;

    QTextDocument* FDocument;
    const TRtfLengths& FLengths;
    QTextTable* FTable = nullptr;
    QList<int> FRowCellx;
    bool FRowBorders = false;
    bool FRowDone = false;
    int FRowIndex = 0;
    int FCellIndex = 0;
    // The cell ACursor was last moved into; -1 outside a table.
    int FCursorRow = -1;
    int FCursorColumn = -1;
};
