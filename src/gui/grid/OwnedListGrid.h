#pragma once

#include "gui/grid/ListGrid.h"

#include <QPointer>

// A list grid that goes with its parent widget, or with its holder when no parent took it.
class OwnedListGrid final
{
public:
    OwnedListGrid(const QString &name, QWidget *parent)
        : m_grid(new ListGrid(name, parent))
    {
    }
    ~OwnedListGrid() { delete m_grid.data(); }
    OwnedListGrid(const OwnedListGrid &) = delete;
    OwnedListGrid &operator=(const OwnedListGrid &) = delete;

    ListGrid *get() const { return m_grid; }

private:
    QPointer<ListGrid> m_grid;
};
