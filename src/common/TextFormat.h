#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// The text forms in which points in time, dates and times are stored and compared in the database.
namespace TextFormat {

inline QString dateTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
inline QString date(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
inline QString time(const QTime &t)
{
    return t.toString(QStringLiteral("hh:mm:ss"));
}

// Reads a stored point in time whatever form the driver hands back (text or a date/time value).
QDateTime parseDateTime(const QVariant &value);

} // namespace TextFormat
