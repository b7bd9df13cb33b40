/*
 * Reads a display's play list and its length from two statements that share one FROM and WHERE
 * clause, so Length() counts the very rows LoadPlayList() returns.
 */
#include "transmission/tasks/PlayList.h"

namespace {

const QString kLinkedPrograms =
    QStringLiteral("FROM (Tab_ProgramInfo INNER JOIN Tab_ProgramAttach ON "
                   "Tab_ProgramAttach.PI_ID=Tab_ProgramInfo.PI_ID) WHERE Tab_ProgramAttach.DI_ID=?");

} // namespace

PlayListQuery::PlayListQuery(const QSqlDatabase &db)
    : m_select(db,
               QStringLiteral("SELECT Tab_ProgramInfo.PI_LineSpace %1 ORDER BY Tab_ProgramInfo.PI_LineSpace")
                   .arg(kLinkedPrograms))
    , m_count(db, QStringLiteral("SELECT COUNT(*) %1").arg(kLinkedPrograms))
{
}

QStringList PlayListQuery::LoadPlayList(int displayId)
{
    m_select.bind(displayId).exec();
    QStringList entries;
    while (m_select.next())
        entries.append(QString::number(m_select.value(0).toInt() - 1));
    return entries;
}

int PlayListQuery::Length(int displayId)
{
    return m_count.bind(displayId).firstInteger();
}
