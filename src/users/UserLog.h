#pragma once

#include <QString>

// The operation log: one Tab_UserLog row per recorded change to displays and programs, stamped
// with this computer's name and address and the time.

// Inserts one row on this thread's local connection while holding the database write lock;
// throws DbError when the insert fails.
void WriteUserLog(const QString &subject, const QString &information);

// This computer's host name, at most 64 bytes.
QString LocalComputerName();

// The last IPv4 address the host name resolves to, as dotted text; empty when it does not resolve.
QString LocalIpAddress();
