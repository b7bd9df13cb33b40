#pragma once

#include <QSqlDatabase>

// Several selects that make up one view read the database as it was at one moment, so that a
// commit between two of them cannot make the view contradict itself: a read transaction on SQLite
// (its snapshot is taken at the first select), REPEATABLE READ READ ONLY on PostgreSQL. Ended when
// the scope is left; hold it for the reads alone, never across a wait for the operator.
class ReadSnapshot final
{
public:
    // Throws DbError.
    explicit ReadSnapshot(QSqlDatabase db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    QSqlDatabase m_db;
};
