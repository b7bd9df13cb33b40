#include "common/SendThreadLock.h"

#include "common/ProgramFolder.h"

SendThreadLock::SendThreadLock()
    : m_file(ProgramFolder::filePath(QStringLiteral("marqueelink-send.lock")))
{
    // Held for as long as the process runs: only a lock whose owner has ended is stale.
    m_file.setStaleLockTime(0);
}

bool SendThreadLock::acquire()
{
    return m_file.tryLock(0);
}

QString SendThreadLock::consoleRefusal()
{
    return QStringLiteral("命令行程序 marqueelinkctl 正在发送任务，请等待其结束后再启动本系统！");
}

QString SendThreadLock::commandRefusal()
{
    return QStringLiteral("显示屏管理系统正在运行，不能同时发送任务，请在系统中操作或先退出系统！");
}
