/*
 * Captures a grid's current key text and both scroll positions when constructed and restores them
 * when destroyed, with the grid's updates held off in between by the last member.
 */
#include "gui/grid/GridPlaceKept.h"

#include "gui/grid/ListGrid.h"

#include <QScrollBar>
#include <QTableView>

GridPlaceKept::GridPlaceKept(ListGrid &grid, QString keyField)
    : m_grid(grid)
    , m_keyField(std::move(keyField))
    , m_key(grid.currentText(m_keyField))
    , m_vertical(grid.view()->verticalScrollBar()->value())
    , m_horizontal(grid.view()->horizontalScrollBar()->value())
    , m_suspended(grid.view())
{
}

GridPlaceKept::~GridPlaceKept()
{
    // With several matching rows the last becomes current.
    if (!m_key.isEmpty())
        for (int row = 0; row < m_grid.rowCount(); ++row)
            if (m_grid.model().text(row, m_keyField) == m_key)
                m_grid.setCurrentRow(row);
    m_grid.view()->verticalScrollBar()->setValue(m_vertical);
    m_grid.view()->horizontalScrollBar()->setValue(m_horizontal);
}
