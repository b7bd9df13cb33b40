#include "common/SendThreadLock.h"

SendThreadLock::SendThreadLock(const QString &lockFile)
    : m_file(lockFile)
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
    return QStringLiteral("命令行程序 marqueelinkctl 正在发送任务，请等待其结束后再启动本系统！"
                          "（发送服务 serve 长期运行时，请在设置文件中设置 ProduceOnly=1，本系统只排队任务）");
}

QString SendThreadLock::commandRefusal()
{
    return QStringLiteral(
        "显示屏管理系统或发送服务（marqueelinkctl serve）正在运行，不能同时发送任务，请在系统中操作或先退出系统！");
}

QString SendThreadLock::serviceRefusal()
{
    return QStringLiteral("另一个程序（显示屏管理系统、marqueelinkctl send 或 serve）正在发送同一 SQLite "
                          "数据库或同一程序文件夹的任务，发送服务不能启动！");
}
