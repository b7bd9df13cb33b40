#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// On PostgreSQL every statement that changes a table shared between desks (displays, groups,
// programs, their links to displays, tasks) announces it with NOTIFY on one channel, the payload
// being the table's name in lower case. The announcing is done by triggers in the database, so
// every writer announces: consoles, marqueelinkctl, and programs that know nothing of it.
// A SQLite database has no other desk to tell and gets no triggers.
namespace ChangeAnnouncements {

// "marqueelink_changes"
QString channel();
// The announced tables, in lower case as the payload names them.
QStringList tables();
// Creates (or re-creates) the announcing function and the statement-level triggers; nothing on
// SQLite. Throws DbError.
void install(const QSqlDatabase &db);

} // namespace ChangeAnnouncements
