#include "programs/ui/GridTableFormat.h"

#include <QBrush>
#include <QList>
#include <QTextLength>

int GridTableFormat::cellWidth(int programWidth, int columns, int lineWidth)
{
    return (programWidth - columns * lineWidth) / columns - 5;
}

QTextTableFormat GridTableFormat::format(int columns, const QColor &lineColour, int lineWidth, int programWidth)
{
    QTextTableFormat table;
    table.setBackground(Qt::black);
    // Collapsed solid borders draw every line once, exactly in the chosen colour.
    table.setBorderCollapse(true);
    table.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table.setBorderBrush(lineColour);
    table.setBorder(lineWidth);
    table.setCellPadding(0);
    table.setCellSpacing(0);
    table.setMargin(0);
    table.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::FixedLength, cellWidth(programWidth, columns, lineWidth))));
    table.setProperty(QTextFormat::UserProperty, QString::fromLatin1(kItemName));
    return table;
}
