#include "data/SchemaUpgrade.h"

#include "data/ChangeAnnouncements.h"
#include "data/DbError.h"
#include "data/FleetSchemaStep.h"
#include "data/FleetStatusIndexes.h"
#include "data/ProgramContentHash.h"
#include "data/Schema.h"
#include "data/SchemaVersion.h"
#include "data/SqlStatement.h"
#include "data/SqliteFileCopy.h"
#include "data/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QUuid>

#include <optional>
#include <utility>

#include <cstdio>

namespace {

struct IdColumn
{
    const char *table;
    const char *column;
};

// The ids, and the names of the counters, that the current structure keeps unique.
constexpr IdColumn kUniqueIds[] = {
    {"Tab_DisplayInfo", "DI_ID"},
    {"Tab_GroupInfo", "GI_ID"},
    {"Tab_ProgramInfo", "PI_ID"},
    {"tabparameter", "fieldname"},
};

// Upgrades of two processes starting at once on one PostgreSQL database take turns.
constexpr int kUpgradeLockClass = 1835822445;
constexpr int kUpgradeLockId = 1;

QStringList duplicatedIds(const QSqlDatabase &db, const IdColumn &id)
{
    SqlStatement select(
        db,
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 HAVING COUNT(*)>1 ORDER BY %1")
            .arg(QString::fromLatin1(id.column), QString::fromLatin1(id.table)));
    select.exec();
    QStringList ids;
    while (select.next())
        ids << select.value(0).toString();
    return ids;
}

void refuseDuplicateIds(const QSqlDatabase &db)
{
    QStringList problems;
    for (const IdColumn &id : kUniqueIds) {
        const QStringList ids = duplicatedIds(db, id);
        if (!ids.isEmpty())
            problems << QStringLiteral("数据表 %1 中 %2 有重复值：%3")
                            .arg(QString::fromLatin1(id.table), QString::fromLatin1(id.column),
                                 ids.join(QStringLiteral("、")));
    }
    if (!problems.isEmpty())
        throw SchemaRefusal(QStringLiteral("数据库升级失败，未做任何修改：\n") + problems.join(QLatin1Char('\n')));
}

// The copy of the database taken before an upgrade: written into a new file of its own, it takes
// the version's backup name only once the upgrade is done (replacing the backup of an earlier
// upgrade from the same version), and is removed when the upgrade fails or another process did it.
class UpgradeBackup final
{
public:
    UpgradeBackup(const DatabaseTarget &target, int version)
        : m_name(QStringLiteral("%1.v%2.bak").arg(target.sqliteFile()).arg(version))
        , m_copy(m_name + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        // A link or anything else but an earlier backup at the name is not ours to replace.
        const QFileInfo existing(m_name);
        if (existing.isSymLink() || (existing.exists() && !existing.isFile()))
            throw DbError(QStringLiteral("备份文件名已被占用且不是普通文件：%1，数据库未升级").arg(m_name));
        SqliteFileCopy::copyToNewFile(target.sqliteFile(), m_copy, target.busyTimeoutMs);
    }
    ~UpgradeBackup()
    {
        if (!m_kept)
            QFile::remove(m_copy);
    }
    UpgradeBackup(const UpgradeBackup &) = delete;
    UpgradeBackup &operator=(const UpgradeBackup &) = delete;

    // Where the backup stays: rename() replaces whatever stands at the name without following it;
    // should it fail, the copy stays under its own name.
    QString keep()
    {
        m_kept = true;
        return std::rename(QFile::encodeName(m_copy).constData(), QFile::encodeName(m_name).constData()) == 0 ? m_name
                                                                                                              : m_copy;
    }

private:
    QString m_name;
    QString m_copy;
    bool m_kept = false;
};

bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    SqlStatement select(db, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
    return select.exec().query().record().contains(column);
}

void storeContentHashes(const QSqlDatabase &db)
{
    QList<std::pair<int, QString>> hashes;
    SqlStatement rows(db, QStringLiteral("SELECT PI_ID,PI_File,PI_Bmp FROM Tab_ProgramInfo WHERE PI_ID IS NOT NULL"));
    rows.exec();
    while (rows.next())
        hashes.append(
            {rows.value(0).toInt(), ProgramContentHash::of(rows.value(1).toByteArray(), rows.value(2).toByteArray())});
    SqlStatement update(db, QStringLiteral("UPDATE Tab_ProgramInfo SET PI_Hash=? WHERE PI_ID=?"));
    for (const auto &[id, hash] : hashes)
        update.bind(hash).bind(id).exec();
}

// Version 1 had no content hash and plain indexes on the ids.
void addContentHashAndUniqueIds(const QSqlDatabase &db)
{
    if (!hasColumn(db, QStringLiteral("Tab_ProgramInfo"), QStringLiteral("PI_Hash")))
        SqlStatement::execute(db, QStringLiteral("ALTER TABLE Tab_ProgramInfo ADD COLUMN PI_Hash TEXT"));
    storeContentHashes(db);
    Schema::replaceLocalIndexes(db);
}

// Desks on one PostgreSQL database learn of each other's changes; on SQLite only the version moves.
constexpr int kChangeAnnouncementsVersion = 3;

void announceChanges(const QSqlDatabase &db)
{
    ChangeAnnouncements::install(db);
}

struct Step
{
    int version; // the version the step brings the database to
    void (*apply)(const QSqlDatabase &db);
};

constexpr Step kSteps[] = {
    {2, addContentHashAndUniqueIds},
    {kChangeAnnouncementsVersion, announceChanges},
    {FleetSchemaStep::kVersion, FleetSchemaStep::apply},
    {FleetStatusIndexes::kVersion, FleetStatusIndexes::apply},
};

void refuseNewer(int version)
{
    if (version > SchemaVersion::kCurrent)
        throw SchemaRefusal(SchemaUpgrade::newerVersionMessage(version));
}

// True when this call upgraded the database, false when another process did so meanwhile.
bool upgradeInOneTransaction(const QSqlDatabase &db)
{
    Transaction transaction(db, Transaction::Lock::Write);
    if (db.driverName() == QLatin1String("QPSQL"))
        SqlStatement::execute(db, QStringLiteral("SELECT pg_advisory_xact_lock(?,?)"),
                              {kUpgradeLockClass, kUpgradeLockId});
    const int version = SchemaVersion::read(db);
    refuseNewer(version);
    if (version == SchemaVersion::kCurrent)
        return false;
    refuseDuplicateIds(db);
    for (const Step &step : kSteps)
        if (version < step.version)
            step.apply(db);
    SchemaVersion::record(db, SchemaVersion::kCurrent);
    transaction.commit();
    return true;
}

} // namespace

namespace SchemaUpgrade {

QString newerVersionMessage(int version)
{
    return QStringLiteral("数据库结构版本为 %1，高于本程序支持的版本 %2，本程序不能使用该数据库，请升级本程序。")
        .arg(version)
        .arg(SchemaVersion::kCurrent);
}

QString bringUpToDate(const QSqlDatabase &db, const DatabaseTarget &target)
{
    const int version = SchemaVersion::read(db);
    refuseNewer(version);
    if (version == SchemaVersion::kCurrent)
        return {};
    // Refused before a backup is made; checked again under the upgrade's lock.
    refuseDuplicateIds(db);
    std::optional<UpgradeBackup> backup;
    if (target.isSqlite())
        backup.emplace(target, version);
    if (!upgradeInOneTransaction(db))
        return {};
    const QString done =
        QStringLiteral("数据库结构已从版本 %1 升级到版本 %2").arg(version).arg(SchemaVersion::kCurrent);
    return backup ? done + QStringLiteral("，升级前的数据库已备份为 ") + backup->keep() : done;
}

} // namespace SchemaUpgrade
