/*
 * Runs a bound select on the given connection, binding its values in order, and copies each result
 * row's record into a TaskDataSet.
 */
#include "transmission/sending/TaskDataSet.h"

#include "data/SqlStatement.h"

#include <QSqlRecord>

TaskDataSet FetchIntoDataSet(const QSqlDatabase &db, const BoundStatement &select)
{
    SqlStatement statement(db, select.text);
    for (const QVariant &value : select.values)
        statement.bind(value);
    statement.exec();
    TaskDataSet rows;
    while (statement.next())
        rows.emplace_back(statement.query().record());
    return rows;
}
