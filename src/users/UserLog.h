#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The operation log: one Tab_UserLog row per recorded change to displays and programs, stamped
// with this computer's name and address and the time.

// Inserts one row on this thread's local connection while holding the database write lock;
// throws DbError when the insert fails.
void WriteUserLog(const QString &subject, const QString &information);

// The rows logged on the days from..to (00:00:01 of the first to 23:59:59 of the last), in the
// database's order, each as user, computer name, computer address, information and time. A year of
// rows takes a while: rowRead, when given, is called after each row, so that a window can repaint.
// Throws DbError.
QList<QStringList> UserLogRows(const QDate &from, const QDate &to, const std::function<void()> &rowRead = {});

// This computer's host name, at most 64 bytes.
QString LocalComputerName();

// The last IPv4 address the host name resolves to, as dotted text; empty when it does not resolve.
QString LocalIpAddress();
