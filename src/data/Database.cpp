#include "data/Database.h"

#include "common/OwnerOnlyFile.h"
#include "data/ConnectionLimits.h"
#include "data/ConnectionWatch.h"
#include "data/DbError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <mutex>

namespace {

std::mutex targetMutex;
DatabaseTarget configured;
ConnectionLimits configuredLimits;

QString threadConnectionName()
{
    return QStringLiteral("local-%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

// The database holds the operators' passwords: the file is private from its creation, and SQLite
// gives its journal, WAL and shared-memory files the database file's permissions.
void keepSqliteFilesPrivate(const QString &file)
{
    OwnerOnlyFile::create(file);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        OwnerOnlyFile::tighten(file + QLatin1String(suffix));
}

void setUpSqlite(QSqlDatabase &db, const DatabaseTarget &target)
{
    keepSqliteFilesPrivate(target.sqliteFile());
    db.setDatabaseName(target.sqliteFile());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(target.busyTimeoutMs));
}

// A peer that vanished is noticed by the client's keepalives and by unacknowledged data within
// about half a minute, whatever the server's network settings. The server bounds each statement,
// each lock wait and each idle transaction, and checks during a long statement that the client
// is still there.
QString connectOptions(const DatabaseTarget &target)
{
    const ConnectionLimits limits = ConnectionLimits::current();
    constexpr int kKeepaliveIdleSeconds = 10;
    constexpr int kKeepaliveIntervalSeconds = 5;
    constexpr int kKeepaliveCount = 3;
    constexpr int kTcpUserTimeoutMs = 20000;
    constexpr int kClientCheckMs = 10000;
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=%3;"
                          "keepalives_count=%4;tcp_user_timeout=%5;options='-c statement_timeout=%6 -c lock_timeout=%7 "
                          "-c idle_in_transaction_session_timeout=%8 -c client_connection_check_interval=%9'")
        .arg(target.connectTimeoutSeconds)
        .arg(kKeepaliveIdleSeconds)
        .arg(kKeepaliveIntervalSeconds)
        .arg(kKeepaliveCount)
        .arg(kTcpUserTimeoutMs)
        .arg(limits.statementTimeoutMs)
        .arg(limits.lockTimeoutMs)
        .arg(limits.claimReleaseSeconds * 1000)
        .arg(kClientCheckMs);
}

void setUpPostgres(QSqlDatabase &db, const DatabaseTarget &target)
{
    const QUrl url(target.url);
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setUserName(url.userName());
    db.setPassword(target.effectivePassword());
    QString name = url.path();
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    db.setDatabaseName(name.isEmpty() ? QStringLiteral("postgres") : name);
    db.setConnectOptions(connectOptions(target));
}

} // namespace

void Database::configure(const DatabaseTarget &target)
{
    std::lock_guard lock(targetMutex);
    configured = target;
}

DatabaseTarget Database::target()
{
    std::lock_guard lock(targetMutex);
    return configured;
}

void ConnectionLimits::configure(const ConnectionLimits &limits)
{
    std::lock_guard lock(targetMutex);
    configuredLimits = limits;
}

ConnectionLimits ConnectionLimits::current()
{
    std::lock_guard lock(targetMutex);
    return configuredLimits;
}

QSqlDatabase Database::local()
{
    const QString name = threadConnectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && !ConnectionWatch::lost(db))
            return db;
        close(name);
    }
    return open(name, target());
}

void Database::closeThreadConnection()
{
    close(threadConnectionName());
}

QSqlDatabase Database::open(const QString &connectionName, const DatabaseTarget &target, bool create)
{
    // A process that had to shut its connections to stop would wait for a new one as long as for
    // the old ones.
    if (!target.isSqlite() && ConnectionWatch::stopping())
        throw DbError(QStringLiteral("进程正在退出,不再连接数据库"));
    if (target.isSqlite() && !create && !QFileInfo::exists(target.sqliteFile()))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(target.sqliteFile()));
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(target.isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                    connectionName);
    if (target.isSqlite())
        setUpSqlite(db, target);
    else
        setUpPostgres(db, target);
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(QStringLiteral("无法打开数据库：%1").arg(text));
    }
    if (!target.isSqlite())
        ConnectionWatch::add(db,
                             std::chrono::milliseconds(ConnectionLimits::current().statementTimeoutMs)
                                 + ConnectionWatch::kNetworkGrace);
    if (target.isSqlite()) {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // In WAL mode a commit then waits for no disk flush: a commit survives the program's
        // crash, and at most the last ones are lost with the machine's power, after which the
        // tasks they recorded are sent once more.
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    return db;
}

void Database::limitLockWait(const QSqlDatabase &db, int milliseconds)
{
    const QString text = db.driverName() == QLatin1String("QSQLITE")
        ? QStringLiteral("PRAGMA busy_timeout=%1").arg(milliseconds)
        : QStringLiteral("SET lock_timeout=%1").arg(milliseconds);
    QSqlQuery limit(db);
    if (!limit.exec(text))
        throw DbError(QStringLiteral("SQL 语句执行失败：%1\n%2").arg(text, limit.lastError().text()));
}

void Database::close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    ConnectionWatch::remove(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}
