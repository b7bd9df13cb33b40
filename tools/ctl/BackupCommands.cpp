/*
 * Runs the backup and restore commands on the configured local database; both take the file as the
 * second word and turn it into an absolute path. Backup copies without a lock. Restore accepts
 * only a SQLite target and first takes the database's send lock, throwing AppError when the lock
 * cannot be acquired.
 */
#include "BackupCommands.h"

#include "CommandLine.h"
#include "LocalDatabase.h"

#include "common/AppError.h"
#include "common/SendThreadLock.h"
#include "data/DatabaseBackup.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

QString fileArgument(const CommandLine &line)
{
    // Index 1 because word 0 is the command itself; resolving against the current directory makes
    // the printed path the one actually used.
    return QFileInfo(line.requiredWord(1, QStringLiteral("备份文件"))).absoluteFilePath();
}

} // namespace

int BackupCommands::backup(const CommandLine &line)
{
    const QString file = fileArgument(line);
    DatabaseBackup::backup(LocalDatabase::configure(), file);
    QTextStream(stdout) << "数据库已备份到：" << file << '\n';
    return 0;
}

int BackupCommands::restore(const CommandLine &line)
{
    const QString file = fileArgument(line);
    const DatabaseTarget target = LocalDatabase::configure();
    if (!target.isSqlite())
        throw AppError(DatabaseBackup::serverToolsMessage());
    // Held until the restore is done, so that no console or send starts on the database meanwhile.
    SendThreadLock lock(target.sendLockFile());
    if (!lock.acquire())
        throw AppError(
            QStringLiteral("数据库正在被显示屏管理系统或正在发送任务的 marqueelinkctl 使用，请先退出后再恢复。"));
    DatabaseBackup::restore(target, file);
    QTextStream(stdout) << "数据库已从 " << file << " 恢复" << '\n';
    return 0;
}
