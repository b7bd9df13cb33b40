#pragma once

#include "gui/grid/GridColumn.h"
#include "gui/grid/GridStatement.h"
#include "gui/grid/GridTableModel.h"

#include <QList>
#include <QWidget>

class GridFooter;
class QMenu;
class QTableView;

// The list grid every list of the system uses: numbered rows, resizable columns, whole-row
// selection that stays visible without focus, cream alternate rows, a footer of totals, a context
// menu of its own (layout save, export) that a window extends with its menu, and a layout file in
// the program folder named after the grid. A grid bound to a query also fills itself from a
// statement template.
class ListGrid final : public QWidget
{
    Q_OBJECT

public:
    // name: the grid's objectName; its layout file is name + "_sel.txt" unless set otherwise.
    explicit ListGrid(const QString &name, QWidget *parent = nullptr);

    // Date-time columns are made at least as wide as a full "yyyy-mm-dd hh:nn:ss" in the grid's font.
    void setColumns(const QList<GridColumn> &columns);
    GridTableModel &model() { return *m_model; }
    const GridTableModel &model() const { return *m_model; }
    QTableView *view() const { return m_view; }

    void setMultiSelection(bool on);
    void setRowNumbersVisible(bool on);

    int rowCount() const { return m_model->rowCount(); }
    // -1 when there is no current row.
    int currentRow() const;
    void setCurrentRow(int row);
    // Text of the field in the current row; empty without a current row.
    QString currentText(const QString &field) const;
    // Selected rows in the order the operator selected them.
    QList<int> selectedRows() const;

    // Layout file.
    void setLayoutFileName(const QString &fileName) { m_layoutFileName = fileName; }
    QString layoutFilePath() const;
    // Empty on success; otherwise the message for the operator, and the built-in layout stays. A
    // restored layout keeps its widths: the grid then never sizes its columns to their content.
    QString loadLayout();
    QString saveLayout();

    // Scrolls to the last row, where the lists in time order show their newest rows.
    void showNewestRows();

    // Query binding.
    GridStatement &statement() { return m_statement; }
    // Fills the grid from its statement; throws DbError (the rows stay as they were then).
    void refresh(const QSqlDatabase &db);

    // The grid's own menu followed by the window's menu for the grid.
    void extendContextMenu(QMenu *windowMenu);
    QMenu *contextMenu() const { return m_menu; }
    // An item of the context menu by objectName; nullptr when there is none.
    QAction *menuAction(const QString &objectName) const;

    // Asks for a file through the dialog service, suggesting the name given or else the grid's,
    // writes the shown rows there and opens the file; a notice names the file and offers its
    // folder, a failure to write is shown naming it. Returns the file written, empty when none.
    QString exportRows(const QString &suggestedName = {});

signals:
    void layoutSaved();
    void cellClicked(int row, int column);
    // The current row moved, by click, keys or a reload; -1 when there is none.
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);

private:
    void sizeColumnsToContentOnce();
    int dateTimeWidth() const;
    void buildMenu();
    void saveLayoutFromMenu();

    GridTableModel *m_model;
    QTableView *m_view;
    GridFooter *m_footer;
    QMenu *m_menu;
    QAction *m_exportAction = nullptr;
    GridStatement m_statement;
    QString m_layoutFileName;
    QList<int> m_selectionOrder;
    // Set once the number and date-time columns were sized to content, or a saved layout was restored.
    bool m_widthsSettled = false;
};
