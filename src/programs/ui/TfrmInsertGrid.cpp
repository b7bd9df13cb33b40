/*
 * Asks for a new table's column and row counts, grid line colour and line width, and on OK inserts
 * the table at the target editor's caret. setTarget() names the editor and the program width
 * beforehand. The one kept instance holds the earlier choices between uses; GridTableFormat makes
 * the table format from them and styles the new cells.
 */
#include "programs/ui/TfrmInsertGrid.h"

#include "programs/PagePalette.h"
#include "programs/ui/GridTableFormat.h"
#include "programs/ui/LedTextEdit.h"
#include "programs/ui/OkCancelRow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPixmap>
#include <QSpinBox>
#include <QTextTable>
#include <QVBoxLayout>

namespace {

QSpinBox *spinBox(const QString &name, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QComboBox *colourBox()
{
    auto *box = new QComboBox;
    box->setObjectName(QStringLiteral("RzColor"));
    // One swatch per palette colour, with the QColor as item data for BtOKClick() to read back.
    for (const QRgb rgb : PagePalette::colours()) {
        QPixmap swatch(32, 12);
        swatch.fill(QColor(rgb));
        box->addItem(QIcon(swatch), QString(), QColor(rgb));
    }
    // Pure green is picked first; with no such entry findData gives -1 and no entry is picked.
    box->setCurrentIndex(box->findData(QColor(0, 255, 0)));
    return box;
}

} // namespace

TfrmInsertGrid::TfrmInsertGrid(QWidget *parent)
    : QDialog(parent)
    , RzEdtCol(spinBox(QStringLiteral("RzEdtCol"), 1, 1000, 5))
    , RzEdtRow(spinBox(QStringLiteral("RzEdtRow"), 1, 1000, 2))
    , RzColor(colourBox())
    , RzEdtWidth(spinBox(QStringLiteral("RzEdtWidth"), 1, 10, 1))
{
    setObjectName(QStringLiteral("TfrmInsertGrid"));
    setWindowTitle(QStringLiteral("插入表格"));

    auto *size = new QGroupBox(QStringLiteral("表格尺寸"));
    auto *sizeForm = new QFormLayout(size);
    sizeForm->addRow(QStringLiteral("列数(&C)："), RzEdtCol);
    sizeForm->addRow(QStringLiteral("行数(&R)："), RzEdtRow);

    auto *lines = new QGroupBox(QStringLiteral("表格属性"));
    auto *linesForm = new QFormLayout(lines);
    linesForm->addRow(QStringLiteral("网格线颜色："), RzColor);
    linesForm->addRow(QStringLiteral("网格线粗细："), RzEdtWidth);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(size);
    layout->addWidget(lines);
    layout->addLayout(makeOkCancelRow(this, [this] { BtOKClick(); }));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmInsertGrid &TfrmInsertGrid::instance()
{
    // Created on first use with no parent and kept for every later call.
    static TfrmInsertGrid *kept = new TfrmInsertGrid;
    return *kept;
}

void TfrmInsertGrid::setTarget(LedTextEdit *editor, int programWidth)
{
    m_editor = editor;
    m_programWidth = programWidth;
}

void TfrmInsertGrid::BtOKClick()
{
    // Without a target the dialog is just accepted and nothing is inserted.
    if (m_editor) {
        m_editor->setPageBlack();
        // Tells the editor's history that the next edit is an insertion.
        m_editor->history().setNextKind(UndoHistory::Kind::Insert);
        const QColor colour = RzColor->currentData().value<QColor>();
        QTextCursor cursor = m_editor->textCursor();
        // One edit block, so the table and its cell styling undo as a single step.
        cursor.beginEditBlock();
        // Rows come before columns in insertTable, while the format is given the column count and
        // the program width.
        QTextTable *table =
            cursor.insertTable(RzEdtRow->value(), RzEdtCol->value(),
                               GridTableFormat::format(RzEdtCol->value(), colour, RzEdtWidth->value(), m_programWidth));
        GridTableFormat::styleCells(*table);
        cursor.endEditBlock();
    }
    accept();
}
