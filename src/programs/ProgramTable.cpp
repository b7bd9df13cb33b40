/*
 * Runs the program-table statements on the thread's local connection. These cover id allocation
 * and the 80-program limit, a display's program page size, and moving a program to the recycle bin
 * by marking its Custom2 column, which ActiveProgramsQuery then filters out.
 */
#include "programs/ProgramTable.h"

#include "common/ProcessState.h"
#include "data/Database.h"
#include "data/IdHelpers.h"

#include <mutex>

namespace {

const QString kRecycleBin = QStringLiteral("回收站");
constexpr int kClockStripHeight = 16;

} // namespace

int ProgramTable::nextProgramId()
{
    return LowestFreeId(Database::local(), QStringLiteral("Tab_ProgramInfo"), QStringLiteral("PI_ID"));
}

bool ProgramTable::full()
{
    // With programs 1 to 80 present, the next id is 81, so the table is full.
    return nextProgramId() > kMaxPrograms;
}

QString ProgramTable::fullMessage()
{
    return QStringLiteral("节目总数已达最大数:") + QString::number(kMaxPrograms) + QStringLiteral(",请先删除节目!");
}

std::optional<QSize> ProgramTable::programPageOf(int displayId)
{
    SqlStatement size(Database::local(),
                      QStringLiteral("SELECT DI_Width,DI_Height FROM Tab_DisplayInfo WHERE DI_ID=?"));
    size.bind(displayId).exec();
    if (!size.next())
        return std::nullopt;
    // A 128-row display gives a 112-row program page.
    return QSize{size.intValue(QStringLiteral("DI_Width")),
                 size.intValue(QStringLiteral("DI_Height")) - kClockStripHeight};
}

void ProgramTable::moveToRecycleBin(int programId)
{
    // Only the statement runs under the write lock: the log writer takes the same lock.
    const std::lock_guard lock(ProcessState::instance().databaseWriteLock);
    SqlStatement::execute(Database::local(), QStringLiteral("UPDATE Tab_ProgramInfo SET Custom2=? where PI_ID=?"),
                          {kRecycleBin, programId});
}

ActiveProgramsQuery::ActiveProgramsQuery()
    : m_statement(Database::local(),
                  QStringLiteral(" SELECT Tab_ProgramInfo.* FROM Tab_ProgramInfo WHERE Custom2<>?"
                                 " ORDER BY Tab_ProgramInfo.PI_LineSpace"))
{
    // The recycle-bin mark is bound as a parameter, and rows come back in PI_LineSpace order.
    m_statement.bind(kRecycleBin).exec();
}
