/*
 * Reads the play-list entries of a display from its linked programs through one prepared statement
 * that is rebound on each call.
 */
#include "transmission/sending/PlayList.h"

PlayListQuery::PlayListQuery(const QSqlDatabase &db)
    : m_select(db, QStringLiteral("SELECT Tab_ProgramInfo.PI_LineSpace FROM (Tab_ProgramInfo INNER JOIN "
                                  "Tab_ProgramAttach ON Tab_ProgramAttach.PI_ID=Tab_ProgramInfo.PI_ID) WHERE "
                                  "Tab_ProgramAttach.DI_ID=? ORDER BY Tab_ProgramInfo.PI_LineSpace"))
{
}

QStringList PlayListQuery::LoadPlayList(int displayId)
{
    m_select.bind(displayId).exec();
    QStringList entries;
    // Entries are one lower than PI_LineSpace, so 5 becomes "4"; a display with no linked programs
    // gets an empty list.
    while (m_select.next())
        entries.append(QString::number(m_select.value(0).toInt() - 1));
    return entries;
}
