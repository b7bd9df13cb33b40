#include "users/DatabaseCreator.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "users/OperatorAccounts.h"

#include <QFileInfo>

namespace {

const QString kConnection = QStringLiteral("init-db");

void createIn(const QSqlDatabase &db, const QString &adminPassword)
{
    if (Schema::missingLocalTables(db).isEmpty() && SqlStatement::exists(db, QStringLiteral("select * from Tab_UserInfo")))
        throw AppError(QStringLiteral("数据库中已有操作员，未做任何修改。"));
    Schema::createLocalTables(db);
    OperatorAccounts(db, Settings::instance().values().passwordKeyText).addOperator(QStringLiteral("admin"), adminPassword, 1);
}

} // namespace

namespace DatabaseCreator {

void create(const DatabaseTarget &target, const QString &adminPassword)
{
    if (target.isSqlite() && QFileInfo::exists(target.sqliteFile()))
        throw AppError(QStringLiteral("数据库文件已存在：%1").arg(target.sqliteFile()));
    try {
        createIn(Database::open(kConnection, target, true), adminPassword);
    } catch (...) {
        Database::close(kConnection);
        throw;
    }
    Database::close(kConnection);
}

} // namespace DatabaseCreator
