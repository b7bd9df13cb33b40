#pragma once

#include "gui/grid/GridUpdatesSuspended.h"

#include <QString>

class ListGrid;

// Keeps a grid's place across a refill of its rows: the current row, found again by the text of a
// key field when it is still there, and the scroll position. The grid is not repainted in between.
class GridPlaceKept final
{
public:
    GridPlaceKept(ListGrid &grid, QString keyField);
    ~GridPlaceKept();
    GridPlaceKept(const GridPlaceKept &) = delete;
    GridPlaceKept &operator=(const GridPlaceKept &) = delete;

private:
    ListGrid &m_grid;
    QString m_keyField;
    QString m_key;
    int m_vertical;
    int m_horizontal;
    GridUpdatesSuspended m_suspended;
};
