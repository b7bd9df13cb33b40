/*
 * Implements the program list and the recycle bin actions. recycle, restore and purge take the
 * program id from word 2. recycle moves a program that exists and is not already in the bin.
 * restore and purge first require the id to be listed in the RecycleBin.
 */
#include "ProgramCommands.h"

#include "CommandLine.h"
#include "Listing.h"
#include "ProgramAddCommand.h"

#include "browsers/recycle/RecycleBin.h"
#include "common/AppError.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "programs/ProgramTable.h"
#include "transmission/tasks/TaskWords.h"
#include "users/UserLog.h"

#include <QTextStream>

namespace {

void say(const QString &text)
{
    QTextStream(stdout) << text << '\n';
}

int programIdOf(const CommandLine &line)
{
    bool ok = false;
    // The word must parse as a whole integer, so 12a is refused with the not-an-integer message.
    const int id = line.requiredWord(2, QStringLiteral("节目编号")).toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("节目编号不是整数：") + line.word(2));
    return id;
}

void requireInBin(RecycleBin &bin, int programId)
{
    for (const RecycledProgram &program : bin.programs())
        if (program.id == programId)
            return;
    throw AppError(QStringLiteral("节目[%1]不在回收站中！").arg(programId));
}

} // namespace

int ProgramCommands::list(const CommandLine &line)
{
    ActiveProgramsQuery programs;
    // The archived document and page image are bytes, not text.
    Listing::fromStatement(programs.statement(), {QStringLiteral("PI_File"), QStringLiteral("PI_Bmp")})
        .print(line.flag(QStringLiteral("json")));
    return 0;
}

int ProgramCommands::run(const CommandLine &line)
{
    // Each lambda parses the id before the action runs, so a bad id throws before anything
    // changes.
    return line.runAction({{QStringLiteral("add"), ProgramAddCommand::run},
                           {QStringLiteral("recycle"), [](const CommandLine &l) { return recycle(programIdOf(l)); }},
                           {QStringLiteral("restore"), [](const CommandLine &l) { return restore(programIdOf(l)); }},
                           {QStringLiteral("purge"), [](const CommandLine &l) { return purge(programIdOf(l)); }}});
}

int ProgramCommands::recycle(int programId)
{
    const QSqlDatabase db = Database::local();
    // Requires a program row whose Custom2 is not the recycle-bin word, so an unknown id and one
    // already in the bin get the same refusal.
    if (!SqlStatement::exists(db, QStringLiteral("SELECT * FROM Tab_ProgramInfo WHERE PI_ID=? AND Custom2<>?"),
                              {programId, TaskWords::kRecycleBin}))
        throw AppError(QStringLiteral("请先选中要删除的节目，再点击[删除]"));
    try {
        ProgramTable::moveToRecycleBin(programId);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("节目删除失败！"));
    }
    say(QStringLiteral("节目删除成功！"));
    // Logged with an empty first field; only the id goes into the message.
    WriteUserLog(QString(), QStringLiteral("删除节目:") + QString::number(programId));
    return 0;
}

int ProgramCommands::restore(int programId)
{
    RecycleBin bin;
    requireInBin(bin, programId);
    bin.restore(programId);
    say(QStringLiteral("恢复完成！"));
    return 0;
}

int ProgramCommands::purge(int programId)
{
    RecycleBin bin;
    requireInBin(bin, programId);
    // Unlike restore, purge prints nothing on success.
    bin.erase(programId);
    return 0;
}
