#pragma once

#include "gui/grid/ListGrid.h"

#include <QPointer>

// The all-programs grid `grd_proglist_all`: every program not in the recycle bin, in play order,
// with end dates coloured by how soon the play period ends.
class AllProgramsGrid final
{
public:
    explicit AllProgramsGrid(QWidget *parent = nullptr);
    // The grid goes with its parent widget, or with this object when it has none by then.
    ~AllProgramsGrid();
    AllProgramsGrid(const AllProgramsGrid &) = delete;
    AllProgramsGrid &operator=(const AllProgramsGrid &) = delete;

    ListGrid *grid() const { return m_grid; }

    // ReloadAllProgramsGrid: refills the grid and puts the cursor on its first row; throws DbError.
    void reload();

    // The current row's PI_ID; empty without a current row.
    QString currentProgramId() const;

private:
    QPointer<ListGrid> m_grid;
};
