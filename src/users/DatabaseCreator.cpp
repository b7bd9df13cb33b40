/*
 * Creates the local database through a dedicated "init-db" connection. It refuses an existing
 * SQLite file, opens the target with the create flag, creates missing tables, upgrades older ones
 * and adds the admin operator. The connection is closed whether or not this succeeded.
 */
#include "users/DatabaseCreator.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlStatement.h"
#include "users/OperatorAccounts.h"

#include <QFileInfo>

namespace {

const QString kConnection = QStringLiteral("init-db");

QString createIn(const QSqlDatabase &db, const DatabaseTarget &target, const QString &adminPassword)
{
    // Refusal needs both conditions: no local table is missing and Tab_UserInfo has at least one
    // row.
    if (Schema::missingLocalTables(db).isEmpty()
        && SqlStatement::exists(db, QStringLiteral("select * from Tab_UserInfo")))
        throw AppError(QStringLiteral("数据库中已有操作员，未做任何修改。"));
    Schema::createLocalTables(db);
    // Tables that were there already may be of an earlier version.
    const QString upgraded = SchemaUpgrade::bringUpToDate(db, target);
    OperatorAccounts(db, Settings::instance().values().passwordKeyText)
        .addOperator(QStringLiteral("admin"), adminPassword, 1);
    return upgraded;
}

} // namespace

namespace DatabaseCreator {

QString create(const DatabaseTarget &target, const QString &adminPassword)
{
    if (target.isSqlite() && QFileInfo::exists(target.sqliteFile()))
        throw AppError(QStringLiteral("数据库文件已存在：%1").arg(target.sqliteFile()));
    QString upgraded;
    try {
        // On failure the connection is closed before rethrowing, and after success it is closed
        // the same way, so a later attempt opens it afresh.
        upgraded = createIn(Database::open(kConnection, target, true), target, adminPassword);
    } catch (...) {
        Database::close(kConnection);
        throw;
    }
    Database::close(kConnection);
    return upgraded;
}

} // namespace DatabaseCreator
