#include "data/SqliteFileCopy.h"

#include "common/OwnerOnlyFile.h"
#include "data/DbError.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// One sqlite3 connection, closed however the copy ends.
class Connection final
{
public:
    Connection(const QString &file, int flags, int busyTimeoutMs)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(file, message()));
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *handle() const { return m_db; }
    QString message() const { return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory"); }

    void execute(const char *statement) const
    {
        if (sqlite3_exec(m_db, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("SQL 语句执行失败：%1\n%2").arg(QString::fromLatin1(statement), message()));
    }

private:
    sqlite3 *m_db = nullptr;
};

void copyInto(const QString &source, const Connection &to, const QString &destination, int busyTimeoutMs)
{
    const Connection from(source, SQLITE_OPEN_READONLY, busyTimeoutMs);
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        throw DbError(QStringLiteral("无法复制数据库 %1 到 %2：%3").arg(source, destination, to.message()));
    // All pages in one step: one read transaction on the source, so the copy is one moment of it.
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK)
        throw DbError(
            QStringLiteral("无法复制数据库 %1 到 %2：%3")
                .arg(source, destination, QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish))));
}

constexpr int kWritable = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

} // namespace

namespace SqliteFileCopy {

void copy(const QString &source, const QString &destination, int busyTimeoutMs)
{
    const Connection to(destination, kWritable, busyTimeoutMs);
    copyInto(source, to, destination, busyTimeoutMs);
}

void copyToNewFile(const QString &source, const QString &destination, int busyTimeoutMs)
{
    // A copy holds the operators' passwords like the database itself.
    if (!OwnerOnlyFile::createNew(destination))
        throw DbError(QStringLiteral("无法创建备份文件：%1").arg(destination));
    try {
        // Opened by name: a link put in its place meanwhile is refused rather than followed.
        const Connection to(destination, kWritable | SQLITE_OPEN_NOFOLLOW, busyTimeoutMs);
        copyInto(source, to, destination, busyTimeoutMs);
        // The copy takes the source's write-ahead-log mode with its pages; a backup is one file.
        to.execute("PRAGMA journal_mode=DELETE");
    } catch (const DbError &) {
        QFile::remove(destination);
        throw;
    }
}

} // namespace SqliteFileCopy
