/*
 * Lists, restores and deletes programs whose Custom2 column reads "回收站", on the local database
 * and, when one is configured, on the server copy. Each instance owns two connection names made
 * unique with a UUID, so two bins never share or close each other's connections. local() and
 * server() open a connection on first use and reuse it while it stays open, and the destructor
 * closes both. restore updates the local database before the server; erase deletes on the server
 * before the local one.
 */
#include "browsers/recycle/RecycleBin.h"

#include "common/Settings.h"
#include "data/Database.h"
#include "data/SqlStatement.h"

#include <QUuid>

namespace {

const QString kRecycled = QStringLiteral("回收站");
const QString kNormal = QStringLiteral("正常");
const int kServerConnectTimeoutSeconds = 300;

QString uniqueConnectionName(const QString &role)
{
    // Id128 gives 32 hex digits without braces, so a name reads "recycle-local-" followed by those
    // digits.
    return QStringLiteral("recycle-%1-%2").arg(role, QUuid::createUuid().toString(QUuid::Id128));
}

QSqlDatabase openConnection(const QString &name, const DatabaseTarget &target)
{
    // A connection by this name that is still open is reused; one that is absent or closed is
    // opened again through Database::open.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    return Database::open(name, target);
}

// The same statements serve both databases: the server copy has the local tables' names and columns.
void markNormal(const QSqlDatabase &db, int programId)
{
    SqlStatement::execute(db, QStringLiteral("UPDATE Tab_ProgramInfo SET Custom2=? WHERE PI_ID=?"),
                          {kNormal, programId});
}

void deleteWithLinks(const QSqlDatabase &db, int programId)
{
    SqlStatement::execute(db, QStringLiteral("DELETE FROM Tab_ProgramInfo WHERE PI_ID=?"), {programId});
    SqlStatement::execute(db, QStringLiteral("DELETE FROM Tab_ProgramAttach WHERE PI_ID=?"), {programId});
}

} // namespace

RecycleBin::RecycleBin()
    : RecycleBin(Database::target(), configuredServer())
{
}

RecycleBin::RecycleBin(const DatabaseTarget &local, const std::optional<DatabaseTarget> &server)
    : m_local(local)
    , m_server(server)
    , m_localName(uniqueConnectionName(QStringLiteral("local")))
    , m_serverName(uniqueConnectionName(QStringLiteral("server")))
{
}

RecycleBin::~RecycleBin()
{
    Database::close(m_serverName);
    Database::close(m_localName);
}

std::optional<DatabaseTarget> RecycleBin::configuredServer()
{
    const SettingsValues values = Settings::instance().values();
    // Only a blank or whitespace-only address means no server; the address is trimmed before use.
    if (values.serverDatabaseUrl.trimmed().isEmpty())
        return std::nullopt;
    DatabaseTarget target{values.serverDatabaseUrl.trimmed(), values.password};
    target.connectTimeoutSeconds = kServerConnectTimeoutSeconds;
    return target;
}

const QStringList &RecycleBin::listedColumns()
{
    static const QStringList columns{
        QStringLiteral("PI_ID"),     QStringLiteral("PI_Matter"),    QStringLiteral("PI_DateTime"),
        QStringLiteral("PI_Single"), QStringLiteral("PI_LineSpace"), QStringLiteral("StartDate"),
        QStringLiteral("EndDate"),   QStringLiteral("IsSend"),
    };
    return columns;
}

QList<RecycledProgram> RecycleBin::programs()
{
    // Custom2 holds the program's state; ordering by PI_LineSpace gives the play order.
    SqlStatement select(local(), QStringLiteral("SELECT * FROM Tab_ProgramInfo WHERE Custom2=? ORDER BY PI_LineSpace"));
    select.bind(kRecycled).exec();
    QList<RecycledProgram> programs;
    while (select.next()) {
        RecycledProgram program;
        program.id = select.intValue(QStringLiteral("PI_ID"));
        for (const QString &column : listedColumns())
            program.values << select.textValue(column);
        programs << program;
    }
    return programs;
}

void RecycleBin::restore(int programId)
{
    markNormal(local(), programId);
    if (m_server)
        markNormal(server(), programId);
}

void RecycleBin::erase(int programId)
{
    if (m_server)
        deleteWithLinks(server(), programId);
    deleteWithLinks(local(), programId);
}

QSqlDatabase RecycleBin::local()
{
    return openConnection(m_localName, m_local);
}

QSqlDatabase RecycleBin::server()
{
    // Called only after restore or erase has checked that m_server holds a target.
    return openConnection(m_serverName, *m_server);
}
