#pragma once

#include "gui/grid/ListGrid.h"

#include <QPointer>

#include <QSqlDatabase>

// The linked-displays grid `grd_program_leds`: the displays linked with the program clicked last.
class ProgramDisplaysGrid final
{
public:
    explicit ProgramDisplaysGrid(QWidget *parent = nullptr);
    // The grid goes with its parent widget, or with this object when it has none by then.
    ~ProgramDisplaysGrid();
    ProgramDisplaysGrid(const ProgramDisplaysGrid &) = delete;
    ProgramDisplaysGrid &operator=(const ProgramDisplaysGrid &) = delete;

    ListGrid *grid() const { return m_grid; }

    // LoadProgramDisplaysGrid: refills the grid for the program; throws DbError.
    void load(int programId);
    // DI_ID of every row, top to bottom.
    QStringList displayIds() const;

    // The rows of the query behind the grid: DI_ID, DI_Name, DI_OffTime, DI_IP per display.
    static QList<QStringList> linkedDisplays(const QSqlDatabase &db, int programId);

private:
    QPointer<ListGrid> m_grid;
};
