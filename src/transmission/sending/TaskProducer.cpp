#include "transmission/sending/TaskProducer.h"

#include "common/DialogService.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/sending/TaskTable.h"
#include "transmission/sending/TaskWords.h"

TaskProducer::TaskProducer(SendThreadPool &pool, DisplaySelection &displays, Services services)
    : m_pool(pool)
    , m_displays(displays)
    , m_services(std::move(services))
{
}

QSqlDatabase TaskProducer::db() const
{
    return Database::local();
}

bool TaskProducer::confirmSelected(const QString &caption)
{
    QStringList names;
    for (const DisplaySelection::Display &display : m_displays.selectedDisplays())
        names.append(display.name);
    return m_services.confirm(caption, names);
}

int TaskProducer::insert(int cmdId, const DisplaySelection::Display &display, const QString &cmdStr,
                         const QString &matter, int cmd, int programId)
{
    QString existsLine;
    if (!TaskTable(db()).InsertTask({cmdId, display.id, cmdStr, matter, display.name, display.gprsNumber, cmd, programId},
                                    &existsLine))
        m_services.queueLogLine(existsLine);
    return cmdId + 1;
}

void TaskProducer::finish(int nextTransNo)
{
    SetParamValue(db(), kMaxTransNo, nextTransNo);
    m_pool.StartMarkedQueues();
    m_services.refreshTaskGrid();
}

void TaskProducer::produceCommand(const TaskCommand &command)
{
    if (!confirmSelected(command.caption))
        return;
    m_services.processEvents();
    int n = NextTransNo(db());
    for (const DisplaySelection::Display &display : m_displays.selectedDisplays()) {
        m_displays.setChecked(display.id, true);
        n = insert(n, display, command.caption, command.caption, command.code, 0);
        m_pool.QueueThreadFor(display.id, display.name);
    }
    finish(n);
}

void TaskProducer::produceFirmwareUpgrade()
{
    const std::optional<DisplaySelection::Display> display = m_displays.highlightedDisplay();
    DialogService &dialogs = DialogService::instance();
    if (!display) {
        dialogs.showMessageBox(QStringLiteral("请先选中某一显示屏，再操作!"), DialogService::KindInformation,
                               DialogService::Ok);
        return;
    }
    if (dialogs.showMessageBox(QStringLiteral("请确认开始固件升级:[%1]？").arg(display->name), DialogService::KindConfirm,
                               DialogService::Yes | DialogService::No)
        != DialogService::Yes)
        return;
    m_services.processEvents();
    const TaskCommand &command = TaskCommand::firmwareUpgrade();
    const int n = insert(NextTransNo(db()), *display, command.caption, command.caption, command.code, 0);
    m_pool.QueueThreadFor(display->id, display->name);
    finish(n);
}

void TaskProducer::sendPrograms()
{
    if (TaskTable(db()).RowCount() > 0
        && DialogService::instance().messageBox(QStringLiteral("提示"), QStringLiteral("是否自动清空当前任务列表？"),
                                                DialogService::Icon::Question, DialogService::Yes | DialogService::No)
               == DialogService::Yes)
        clearAllTasks();
    if (!confirmSelected(TaskWords::kSendProgram))
        return;
    m_services.processEvents();
    int n = NextTransNo(db());
    const TaskTable tasks(db());
    for (const DisplaySelection::Display &display : m_displays.selectedDisplays()) {
        if (!m_displays.isOnline(display.id)) {
            m_services.addLogLine(QStringLiteral("屏:%1不在线，不发送节目.").arg(display.gprsNumber));
            continue;
        }
        m_displays.setChecked(display.id, true);
        for (const TaskTable::PendingProgram &program : tasks.ProgramsToSubmit(display.id))
            n = insert(n, display, TaskWords::kSendProgram, program.matter, TaskCommand::Program, program.programId);
        m_pool.QueueThreadFor(display.id, display.name);
    }
    finish(n);
}

bool TaskProducer::clearAllTasks()
{
    if (DialogService::instance().showMessageBox(QStringLiteral("请确认清空当前发送任务？"), DialogService::KindConfirm,
                                                 DialogService::Yes | DialogService::No)
        != DialogService::Yes)
        return false;
    TaskTable(db()).ClearAll();
    m_services.refreshTaskGrid();
    return true;
}

void TaskProducer::sendProgramToCheckedDisplays(int programId, const QString &matter)
{
    if (!confirmSelected(TaskWords::kSendProgram))
        return;
    int n = NextTransNo(db());
    for (const DisplaySelection::Display &display : m_displays.checkedDisplays()) {
        n = insert(n, display, TaskWords::kSendProgram, matter, TaskCommand::Program, programId);
        m_pool.QueueThreadFor(display.id, display.name);
        m_displays.setChecked(display.id, false);
    }
    finish(n);
}
