/*
 * Turns a selection into position ranges and rewrites the formats inside them in one edit block,
 * so a single undo reverts the change. Text conversion first collects each fragment's slice with
 * its current format, then writes the converted formats, so reading never sees half-written ones.
 * Paragraph conversion collects distinct block starts and then rewrites each block's format.
 */
#include "programs/ui/SelectionFormatter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

QList<QPair<int, int>> SelectionFormatter::selectedRanges(const QTextCursor &selection)
{
    int firstRow = -1;
    int rows = 0;
    int firstColumn = 0;
    int columns = 0;
    selection.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    // Without a cell selection, the whole selection is one range; at the bare caret it is empty.
    if (firstRow < 0)
        return {{selection.selectionStart(), selection.selectionEnd()}};
    QList<QPair<int, int>> ranges;
    const QTextTable *table = selection.currentTable();
    for (int row = firstRow; row < firstRow + rows; ++row)
        for (int column = firstColumn; column < firstColumn + columns; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A merged cell is found from every grid position it covers, but only its own top-left
            // position adds its range, so each cell appears once.
            if (cell.row() == row && cell.column() == column)
                ranges.append({cell.firstPosition(), cell.lastPosition()});
        }
    return ranges;
}

void SelectionFormatter::convertText(const QTextCursor &selection, const TextConversion &convert)
{
    struct Piece
    {
        int start;
        int end;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    const QTextDocument *document = selection.document();
    for (const auto &[start, end] : selectedRanges(selection))
        for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
             block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Fragments are clipped to the range: a fragment at 5..15 in range 8..12 gives the
                // piece 8..12.
                const int from = std::max(fragment.position(), start);
                const int to = std::min(fragment.position() + fragment.length(), end);
                if (from < to)
                    pieces.append({from, to, fragment.charFormat()});
            }

    QTextCursor cursor(selection);
    cursor.beginEditBlock();
    for (const Piece &piece : pieces) {
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
        // setCharFormat replaces the whole format, so the conversion's result stands on its own
        // rather than being merged over the old one.
        cursor.setCharFormat(convert(piece.format));
    }
    cursor.endEditBlock();
}

void SelectionFormatter::convertParagraphs(const QTextCursor &selection, const ParagraphConversion &convert)
{
    QList<int> blockStarts;
    const QTextDocument *document = selection.document();
    for (const auto &[start, end] : selectedRanges(selection))
        for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end;
             block = block.next())
            if (!blockStarts.contains(block.position()))
                blockStarts.append(block.position());

    QTextCursor cursor(selection);
    cursor.beginEditBlock();
    for (const int start : blockStarts) {
        cursor.setPosition(start);
        cursor.setBlockFormat(convert(cursor.blockFormat()));
    }
    cursor.endEditBlock();
}
