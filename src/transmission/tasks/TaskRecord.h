#pragma once

#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// One fetched task row, detached from its connection. Reading a column the row does not hold, or
// a value of the wrong form, raises AppError so that a malformed row is reported and skipped.
class TaskRecord final
{
public:
    explicit TaskRecord(QSqlRecord record);

    QVariant value(const QString &column) const;
    int intValue(const QString &column) const;
    QString textValue(const QString &column) const;
    // The date part of a stored date or point in time ("yyyy-MM-dd...").
    QDate dateValue(const QString &column) const;
    // The time of day of a stored time or point in time ("...hh:mm:ss").
    QTime timeValue(const QString &column) const;

private:
    QSqlRecord m_record;
};
