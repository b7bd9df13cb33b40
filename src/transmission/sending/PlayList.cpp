#include "transmission/sending/PlayList.h"

#include "data/SqlStatement.h"

QStringList LoadPlayList(const QSqlDatabase &db, int displayId)
{
    SqlStatement select(db, QStringLiteral("SELECT Tab_ProgramInfo.PI_LineSpace FROM (Tab_ProgramInfo INNER JOIN "
                                           "Tab_ProgramAttach ON Tab_ProgramAttach.PI_ID=Tab_ProgramInfo.PI_ID) WHERE "
                                           "Tab_ProgramAttach.DI_ID=? ORDER BY Tab_ProgramInfo.PI_LineSpace"));
    select.bind(displayId).exec();
    QStringList entries;
    while (select.next())
        entries.append(QString::number(select.value(0).toInt() - 1));
    return entries;
}
