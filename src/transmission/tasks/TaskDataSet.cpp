/*
 * Builds a statement from the select's text, binds its values, runs it and copies each fetched
 * row's record in fetch order.
 */
#include "transmission/tasks/TaskDataSet.h"

#include "data/SqlStatement.h"

#include <QSqlRecord>

TaskDataSet FetchIntoDataSet(const QSqlDatabase &db, const BoundStatement &select)
{
    SqlStatement statement(db, select.text);
    statement.bindAll(select.values).exec();
    TaskDataSet rows;
    while (statement.next())
        rows.emplace_back(statement.query().record());
    return rows;
}
