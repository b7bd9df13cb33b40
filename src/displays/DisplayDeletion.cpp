/*
 * Removes a display's program links one by one, deleting each program whose last link this was,
 * and then deletes the display row itself.
 */
#include "displays/DisplayDeletion.h"

#include "data/SqlStatement.h"

#include <QList>

DisplayDeletion::DisplayDeletion(const QSqlDatabase &db)
    : m_db(db)
{
}

void DisplayDeletion::remove(int displayId) const
{
    QList<int> linkedPrograms;
    {
        SqlStatement links(m_db, QStringLiteral("SELECT * FROM Tab_ProgramAttach where DI_ID=?"));
        links.bind(displayId).exec();
        while (links.next())
            linkedPrograms.append(links.intValue(QStringLiteral("PI_ID")));
    }
    for (int programId : linkedPrograms) {
        SqlStatement::execute(m_db, QStringLiteral("Delete From Tab_ProgramAttach where PI_ID=? and DI_ID=?"),
                              {programId, displayId});
        // Checked after each link is deleted: a program still linked to another display keeps its
        // row.
        if (!SqlStatement::exists(m_db, QStringLiteral("SELECT * FROM Tab_ProgramAttach WHERE PI_ID=?"), {programId}))
            SqlStatement::execute(m_db, QStringLiteral("Delete From Tab_ProgramInfo where PI_ID=?"), {programId});
    }
    SqlStatement::execute(m_db, QStringLiteral("Delete From Tab_DisplayInfo where DI_ID=?"), {displayId});
}
