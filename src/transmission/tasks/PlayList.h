#pragma once

#include "data/SqlStatement.h"

#include <QSqlDatabase>
#include <QStringList>

// The play lists of displays: PI_LineSpace - 1 of every linked program (recycle bin included), in
// play order, as decimal texts. The statement is prepared once and run for display after display.
class PlayListQuery final
{
public:
    explicit PlayListQuery(const QSqlDatabase &db);

    QStringList LoadPlayList(int displayId);
    // The number of entries LoadPlayList gives, counted by the database.
    int Length(int displayId);

private:
    SqlStatement m_select;
    SqlStatement m_count;
};
