#pragma once

#include "gui/grid/OwnedListGrid.h"

#include <QSqlDatabase>
#include <QStringList>

// The linked-displays grid `grd_program_leds`: the displays linked with the program clicked last.
class ProgramDisplaysGrid final
{
public:
    explicit ProgramDisplaysGrid(QWidget *parent = nullptr);

    ListGrid *grid() const { return m_grid.get(); }

    // LoadProgramDisplaysGrid: refills the grid for the program; throws DbError.
    void load(int programId);
    // Refills the grid for the program loaded last; nothing before the first load. Throws DbError.
    void reload();
    // DI_ID of every row, top to bottom.
    QStringList displayIds() const;
    // DI_Name of every row, top to bottom.
    QStringList displayNames() const;

    // The rows of the query behind the grid: DI_ID, DI_Name, DI_OffTime, DI_IP per display.
    static QList<QStringList> linkedDisplays(const QSqlDatabase &db, int programId);

private:
    QStringList column(int index) const;

    OwnedListGrid m_grid;
    int m_programId = -1;
};
