/*
 * Makes and restores copies of the local SQLite database file; PostgreSQL targets are turned away
 * first by refuseServerDatabase. A backup refuses to write over anything already at the
 * destination and leaves the consistent copy to SqliteFileCopy. A restore checks the backup before
 * it touches the database: it must be an existing file other than the database itself, and
 * unusableBackup must find no problem in it. Only then is the database file made sure to exist and
 * overwritten with the backup.
 */
#include "data/DatabaseBackup.h"

#include "common/AppError.h"
#include "common/OwnerOnlyFile.h"
#include "data/Schema.h"
#include "data/SchemaVersion.h"
#include "data/SqliteFileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUuid>

namespace {

void refuseServerDatabase(const DatabaseTarget &target)
{
    if (!target.isSqlite())
        throw AppError(DatabaseBackup::serverToolsMessage());
}

// Why the file cannot be restored, empty when it can: read through a connection that cannot
// change it.
QString unusableBackup(const QString &file)
{
    // A fresh UUID name keeps this check's connection apart from every other named connection in
    // the process, including a check running at the same time.
    const QString name = QStringLiteral("restore-check-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QString problem;
    {
        // The handle lives only inside this block, so no copy of it is left when removeDatabase
        // runs; Qt warns about, and keeps, a connection that is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only, so opening or reading a bad or foreign file cannot change it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = QStringLiteral("无法打开备份文件：%1").arg(file);
        } else {
            const QStringList missing = Schema::missingLocalTables(db);
            if (!missing.isEmpty()) {
                problem = QStringLiteral("%1 不是显示屏管理系统的数据库（缺少数据表：%2）")
                              .arg(file, missing.join(QStringLiteral("、")));
            } else if (const int version = SchemaVersion::read(db); version > SchemaVersion::kCurrent) {
                // Only a newer structure than this program knows is refused; a version equal to or
                // below kCurrent passes.
                problem = QStringLiteral("%1 的数据库结构版本为 %2，高于本程序支持的版本 %3，不能恢复。")
                              .arg(file)
                              .arg(version)
                              .arg(SchemaVersion::kCurrent);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

} // namespace

namespace DatabaseBackup {

QString serverToolsMessage()
{
    return QStringLiteral("PostgreSQL 数据库请使用服务器自带的工具备份和恢复：pg_dump 备份，pg_restore 恢复。");
}

void backup(const DatabaseTarget &target, const QString &file)
{
    refuseServerDatabase(target);
    // QFileInfo::exists follows links and is false for a link whose target is gone, so the symlink
    // test also refuses a dangling link the copy would write through.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
        throw AppError(QStringLiteral("备份文件已存在：%1").arg(file));
    if (!QFileInfo::exists(target.sqliteFile()))
        throw AppError(QStringLiteral("数据库文件不存在：%1").arg(target.sqliteFile()));
    // The busy timeout bounds how long the copy waits for another connection's lock on the
    // database.
    SqliteFileCopy::copyToNewFile(target.sqliteFile(), file, target.busyTimeoutMs);
}

void restore(const DatabaseTarget &target, const QString &file)
{
    refuseServerDatabase(target);
    if (!QFileInfo(file).isFile())
        throw AppError(QStringLiteral("备份文件不存在：%1").arg(file));
    // Canonical paths resolve "..", relative paths and links, so a backup reached by another path
    // still matches; a database file that does not exist yet has an empty canonical path and never
    // matches.
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(target.sqliteFile()).canonicalFilePath())
        throw AppError(QStringLiteral("备份文件就是当前的数据库：%1").arg(file));
    if (const QString problem = unusableBackup(file); !problem.isEmpty())
        throw AppError(problem);
    // A false result stops the restore before anything is copied, so the database stays as it was.
    if (!OwnerOnlyFile::create(target.sqliteFile()))
        throw AppError(QStringLiteral("无法创建数据库文件：%1").arg(target.sqliteFile()));
    SqliteFileCopy::copy(file, target.sqliteFile(), target.busyTimeoutMs);
}

} // namespace DatabaseBackup
