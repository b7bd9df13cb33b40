#pragma once

#include "browsers/recycle/RecycledProgram.h"
#include "data/DatabaseTarget.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The programs marked "回收站" and the statements that restore them or delete them for good, on a
// local connection of its own and on the server copy of the program tables. Both connections are
// opened on first use and closed with the object; every failure throws DbError.
class RecycleBin final
{
public:
    // The configured local database and, when the settings name one, the server database.
    RecycleBin();
    RecycleBin(const DatabaseTarget &local, const std::optional<DatabaseTarget> &server);
    ~RecycleBin();
    RecycleBin(const RecycleBin &) = delete;
    RecycleBin &operator=(const RecycleBin &) = delete;

    // The server database of the settings (address ServerDatabaseUrl, the connection password,
    // 300 s to connect); none when no address is set.
    static std::optional<DatabaseTarget> configuredServer();
    static const QStringList &listedColumns();

    bool hasServer() const { return m_server.has_value(); }
    // The programs in the bin, in play order.
    QList<RecycledProgram> programs();
    // Marks the program "正常" locally, then on the server.
    void restore(int programId);
    // Deletes the program and its links on the server, then locally.
    void erase(int programId);

private:
    QSqlDatabase local();
    QSqlDatabase server();

    DatabaseTarget m_local;
    std::optional<DatabaseTarget> m_server;
    QString m_localName;
    QString m_serverName;
};
