/*
 * Wraps one fetched row's record and reads its columns by name as a variant, an int, text, a date
 * or a time. A missing column, or a value that cannot be converted, raises AppError with a message
 * naming the column and the value.
 */
#include "transmission/tasks/TaskRecord.h"

#include "common/AppError.h"

namespace {

AppError badValue(const QString &column, const QVariant &value)
{
    return AppError(QStringLiteral("字段%1的值无效:%2").arg(column, value.toString()));
}

} // namespace

TaskRecord::TaskRecord(QSqlRecord record)
    : m_record(std::move(record))
{
}

QVariant TaskRecord::value(const QString &column) const
{
    const int index = m_record.indexOf(column);
    // Lookup is by name, so a select that leaves out the column fails here instead of yielding an
    // invalid value.
    if (index < 0)
        throw AppError(QStringLiteral("字段不存在:") + column);
    return m_record.value(index);
}

int TaskRecord::intValue(const QString &column) const
{
    const QVariant stored = value(column);
    // A NULL column reads as 0 instead of failing the conversion.
    if (stored.isNull())
        return 0;
    bool ok = false;
    const int number = stored.toInt(&ok);
    if (!ok)
        throw badValue(column, stored);
    return number;
}

QString TaskRecord::textValue(const QString &column) const
{
    return value(column).toString();
}

QDate TaskRecord::dateValue(const QString &column) const
{
    const QVariant stored = value(column);
    if (stored.typeId() == QMetaType::QDate || stored.typeId() == QMetaType::QDateTime)
        return stored.toDate();
    // Text keeps only its leading yyyy-MM-dd, so a stored date-time string yields its date part.
    const QDate date = QDate::fromString(stored.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw badValue(column, stored);
    return date;
}

QTime TaskRecord::timeValue(const QString &column) const
{
    const QVariant stored = value(column);
    if (stored.typeId() == QMetaType::QTime || stored.typeId() == QMetaType::QDateTime)
        return stored.toTime();
    // Trimmed text keeps its last eight characters, hh:mm:ss, so a date-time string yields its
    // time of day.
    const QTime time = QTime::fromString(stored.toString().trimmed().right(8), QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
        throw badValue(column, stored);
    return time;
}
