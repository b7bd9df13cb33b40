#include "data/Parameters.h"

#include "data/DbError.h"
#include "data/SqlStatement.h"

#include <optional>

namespace {

// The last number before the counter starts again at 1.
constexpr int kLastTransNo = 3000;

// Reads and advances the counter in one statement; none when the counter row is missing.
std::optional<int> advanceCounter(const QSqlDatabase &db)
{
    SqlStatement take(db,
                      QStringLiteral("update tabparameter set fieldvalue=CASE WHEN fieldvalue<=? THEN fieldvalue+1 "
                                     "ELSE 1 END where fieldname=? RETURNING fieldvalue"));
    take.bindAll({kLastTransNo, kMaxTransNo}).exec();
    if (!take.next())
        return std::nullopt;
    return take.value(0).toInt();
}

} // namespace

int GetParamValue(const QSqlDatabase &db, const QString &name)
{
    SqlStatement select(db, QStringLiteral("select fieldvalue from tabparameter where fieldname=?"));
    select.bind(name).exec();
    if (select.next())
        return select.value(0).toInt();
    // Two desks may both find the parameter missing: the unique index on its name keeps one row.
    SqlStatement::execute(db,
                          QStringLiteral("INSERT INTO tabparameter (fieldname,fieldvalue,fieldtext,remark) "
                                         "VALUES (?,?,?,?) ON CONFLICT DO NOTHING"),
                          {name, 1, QString(), QString()});
    return 1;
}

int SetParamValue(const QSqlDatabase &db, const QString &name, int value)
{
    SqlStatement::execute(db, QStringLiteral("update tabparameter set fieldvalue=? where fieldname=?"), {value, name});
    return value;
}

int NextTransNo(const QSqlDatabase &db)
{
    // One statement reads and advances the counter, so that no two desks are handed the same number.
    // Inside the producer's transaction it also holds the counter's row until the commit: commands of
    // several desks take their numbers one after the other.
    if (const std::optional<int> number = advanceCounter(db))
        return *number;
    GetParamValue(db, kMaxTransNo);
    if (const std::optional<int> number = advanceCounter(db))
        return *number;
    throw DbError(QStringLiteral("无法取得任务流水号：%1").arg(kMaxTransNo));
}
