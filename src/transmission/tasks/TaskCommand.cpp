/*
 * Keeps the fixed tables of task commands as function-local statics, built once on first call so
 * the returned references stay valid for the program's life. Captions and control names are UTF-8
 * literals turned into QString by text().
 */
#include "transmission/tasks/TaskCommand.h"

namespace {

QString text(const char *utf8)
{
    // Decoding as UTF-8 keeps the non-ASCII captions intact.
    return QString::fromUtf8(utf8);
}

} // namespace

const std::vector<TaskCommand> &TaskCommand::selectedDisplayCommands()
{
    // Both power entries share code 248 and differ only in caption, handler and controls; one
    // handler may be bound to several controls.
    static const std::vector<TaskCommand> commands{
        {Power, text("开电"), text("tbtn_poweronClick"), {text("tbtn_poweron"), text("SMenuDisplayOpen")}},
        {Power, text("关电"), text("tlbtn_poweroffClick"), {text("tlbtn_poweroff"), text("mu_poweroff")}},
        {TimeSync, text("校时"), text("mu_checktimeClick"), {text("mu_checktime")}},
        {LoadParams, text("加载屏参"), text("mu_loadparamClick"), {text("mu_loadparam")}},
        {Schedule, text("定时开关机"), text("mu_sendtimerClick"), {text("mu_sendtimer")}},
        {TimeAreaFont, text("更新时间区域字模"), text("mu_upatetimemodaClick"), {text("mu_upatetimemoda")}},
        {DeletePrograms, text("删除前30号节目"), text("mu_delallprogramClick"), {text("mu_delallprogram")}},
        {PlayList, text("发送播放列表"), text("mu_updateplaylistClick"), {text("mu_updateplaylist")}},
        {Brightness, text("发送亮度调整"), text("mu_sendlightClick"), {text("mu_sendlight")}},
        {Reset, text("发送系统复位"), text("mu_setresetClick"), {text("mu_setreset")}},
    };
    return commands;
}

// Firmware upgrade and sending a program stand apart because the routine for the selected displays
// does not produce them.
const TaskCommand &TaskCommand::firmwareUpgrade()
{
    static const TaskCommand command{
        FirmwareUpgrade, text("固件升级"), text("mu_firmwareClick"), {text("mu_firmware")}};
    return command;
}

const TaskCommand &TaskCommand::sendProgram()
{
    static const TaskCommand command{
        Program, text("发送节目"), text("tlbtn_sendprogClick"), {text("tlbtn_sendprog"), text("SMenuSendSingle")}};
    return command;
}
