/*
 * Turns one waiting task row into a gateway operation: submit reads the command code, rejects
 * codes it does not handle, then either builds a program upload or dispatches a command through
 * the gateway client. Before each send, aim clears the client's parameters and points it at the
 * server and the display's number, so nothing from the previous task is carried into the next. The
 * gateway's acknowledgement picks the result statements handed back through outcome. Log lines go
 * out through the Log callback at level 1.
 */
#include "transmission/sending/TaskSubmitter.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/TextFormat.h"
#include "transmission/protocol/TGatewayClient.h"
#include "transmission/sending/ProgramScreen.h"
#include "transmission/sending/ScheduleString.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/tasks/TaskWords.h"

namespace {

constexpr int kDefaultBrightness = 9;
constexpr int kMaxBrightness = 15;
constexpr int kDeletedPrograms = 30;

// Program rows come from the select joined with the program table, so the program number and
// matter are read only for them.
SubmittedTask submittedTask(const TaskRecord &row, bool program)
{
    SubmittedTask task;
    task.rid = row.intValue(QStringLiteral("rid"));
    task.cmdId = row.intValue(QStringLiteral("CMDID"));
    task.displayId = row.intValue(QStringLiteral("DI_ID"));
    task.displayName = row.textValue(QStringLiteral("DI_Name"));
    task.programId = row.intValue(QStringLiteral("PI_ID"));
    task.cmdStr = row.textValue(QStringLiteral("PI_CMDSTR"));
    if (program) {
        task.programNumber = row.intValue(QStringLiteral("PI_Single"));
        task.matter = row.textValue(QStringLiteral("PI_Matter"));
    }
    return task;
}

// Power names its direction from the command string; every other command names itself by its
// command string.
QString startLine(int code, const SubmittedTask &task)
{
    if (code == TaskCommand::Power)
        return task.cmdStr == TaskWords::kPowerOn ? QStringLiteral("  开始强制开电(%1)").arg(task.displayName)
                                                  : QStringLiteral("  开始强制关电(%1)").arg(task.displayName);
    return QStringLiteral("  开始%1(%2)").arg(task.cmdStr, task.displayName);
}

// Must list the same codes as the switch in sendCommand: a code accepted here but missing there
// throws AppError instead of being logged as unknown.
bool knownCommand(int code)
{
    switch (code) {
    case TaskCommand::FirmwareUpgrade:
    case TaskCommand::Reset:
    case TaskCommand::LoadParams:
    case TaskCommand::Brightness:
    case TaskCommand::TimeSync:
    case TaskCommand::PlayList:
    case TaskCommand::Schedule:
    case TaskCommand::Power:
    case TaskCommand::DeletePrograms:
    case TaskCommand::TimeAreaFont:
        return true;
    default:
        return false;
    }
}

} // namespace

TaskSubmitter::TaskSubmitter(Target target, PageData pageData, Log log)
    : m_target(std::move(target))
    , m_pageData(std::move(pageData))
    , m_log(std::move(log))
{
}

TaskSubmitter::Result TaskSubmitter::submit(TGatewayClient &client, const TaskRecord &row, const QString &number,
                                            const QStringList &playList, ResultStatements::Outcome &outcome) const
{
    const int code = row.intValue(QStringLiteral("PI_CMD"));
    const bool program = code == TaskCommand::Program;
    // Unknown codes return before outcome is written, so the caller gets no statements for them.
    if (!program && !knownCommand(code)) {
        m_log(QStringLiteral("  未知命令字%1(%2)")
                  .arg(row.textValue(QStringLiteral("PI_CMDSTR")), row.textValue(QStringLiteral("DI_Name"))),
              1);
        return Result::Unknown;
    }
    const SubmittedTask task = submittedTask(row, program);
    // One timestamp serves both the acknowledged and the failed statements.
    const QString now = TextFormat::dateTime(Clock::now());
    if (program) {
        m_log(QStringLiteral("  开始提交节目(%1),编号:%2 名称:%3")
                  .arg(task.displayName, QString::number(task.programNumber), task.matter),
              1);
        // sendProgram aims the client itself, so only the command path calls aim here.
        const bool acknowledged = sendProgram(client, row, number, playList);
        outcome = acknowledged ? ResultStatements::programAcknowledged(task, now)
                               : ResultStatements::programFailed(task, now);
        return acknowledged ? Result::Acknowledged : Result::Failed;
    }
    aim(client, number, row.intValue(QStringLiteral("CMDID")));
    m_log(startLine(code, task), 1);
    const bool acknowledged = sendCommand(client, code, row, playList);
    outcome =
        acknowledged ? ResultStatements::commandAcknowledged(task, now) : ResultStatements::commandFailed(task, now);
    return acknowledged ? Result::Acknowledged : Result::Failed;
}

void TaskSubmitter::aim(TGatewayClient &client, const QString &number, int cmdId) const
{
    // Resetting first drops the play-list entries, time pairs and delete entries the last task
    // added.
    client.ResetTaskParameters();
    client.SetServer(m_target.serverIp, m_target.serverPort, m_target.sendTimeoutMs);
    // The command id keeps only its low 16 bits; 65537, for example, goes out as 1.
    client.SetTarget(number.toLatin1(), 1, static_cast<quint16>(cmdId));
}

bool TaskSubmitter::sendCommand(TGatewayClient &client, int code, const TaskRecord &row,
                                const QStringList &playList) const
{
    TaskParameters &parameters = client.parameters();
    switch (code) {
    case TaskCommand::FirmwareUpgrade:
        return client.SendFirmwareUpgrade();
    case TaskCommand::Reset:
        return client.SendReset();
    case TaskCommand::LoadParams:
        return client.SendLoadParams(ProgramScreen::kPageWidth,
                                     ProgramScreen::kPageHeight + ProgramScreen::kStripHeight);
    case TaskCommand::Brightness: {
        // The level comes from DI_IsNet of the command select; anything outside 0 to 15 is sent as
        // 9, so 12 stays 12 while 20 or -1 become 9.
        const int level = row.intValue(QStringLiteral("DI_IsNet"));
        return client.SendBrightness(0, level >= 0 && level <= kMaxBrightness ? level : kDefaultBrightness);
    }
    case TaskCommand::TimeSync:
        return client.SendTimeSync();
    case TaskCommand::PlayList:
        // Each entry goes through toInt, so a non-numeric entry is sent as 0.
        for (const QString &entry : playList)
            parameters.addPlayListEntry(entry.toInt());
        return client.SendPlayList();
    case TaskCommand::Schedule:
        // The display's DI_OnTime text is split into on/off pairs, each added in turn.
        for (const TimePair &pair : ScheduleTimePairs(row.textValue(QStringLiteral("DI_OnTime"))))
            parameters.addTimePair(pair.on, pair.off);
        return client.SendSchedule();
    case TaskCommand::Power:
        return row.textValue(QStringLiteral("PI_CMDSTR")) == TaskWords::kPowerOn ? client.SendPowerOn()
                                                                                 : client.SendPowerOff();
    case TaskCommand::DeletePrograms:
        // Delete entries 0 through 29, thirty in all.
        for (int entry = 0; entry < kDeletedPrograms; ++entry)
            parameters.addDeleteEntry(entry);
        return client.SendDeletePrograms();
    case TaskCommand::TimeAreaFont:
        return client.SendTimeAreaFont();
    default:
        throw AppError(QStringLiteral("未知命令字:%1").arg(code));
    }
}

bool TaskSubmitter::sendProgram(TGatewayClient &client, const TaskRecord &row, const QString &number,
                                const QStringList &playList) const
{
    const int programId = row.intValue(QStringLiteral("PI_ID"));
    const QDateTime start(row.dateValue(QStringLiteral("StartDate")), row.timeValue(QStringLiteral("StartTime")));
    const QDateTime end(row.dateValue(QStringLiteral("EndDate")), row.timeValue(QStringLiteral("EndTime")));
    aim(client, number, row.intValue(QStringLiteral("CMDID")));
    TaskParameters &parameters = client.parameters();
    // The stored program number is one-based: PI_Single 1 goes to slot 0.
    parameters.setProgramInfo(row.intValue(QStringLiteral("PI_Single")) - 1, true, true, false, false, start, end);
    parameters.setClockArea(ProgramScreen::clockArea());
    parameters.setPageArea({0, 0, ProgramScreen::kPageWidth, ProgramScreen::kPageHeight, 0});
    // Stay time is passed as twice the stored value, so 5 becomes 10.
    parameters.addPageRecord(programId, row.intValue(QStringLiteral("PI_EnterModel")),
                             row.intValue(QStringLiteral("PI_StayTime")) * 2, row.intValue(QStringLiteral("PI_Step")));
    const DisplayData data = m_pageData(programId, ProgramScreen::kPageWidth, ProgramScreen::kPageHeight);
    // A failed page render is logged, yet the program is still sent with the bytes returned, cut
    // to count.
    if (!data.ok())
        m_log(data.failure, 1);
    parameters.setPageData(data.bytes.left(data.count));
    return client.SendProgram(playList);
}
