#pragma once

#include "transmission/tasks/BoundStatement.h"
#include "transmission/tasks/TaskRecord.h"

#include <QSqlDatabase>

#include <vector>

// The in-memory copy of a queue's waiting task rows.
using TaskDataSet = std::vector<TaskRecord>;

// Runs the select on the connection and copies every row; the result holds no connection.
TaskDataSet FetchIntoDataSet(const QSqlDatabase &db, const BoundStatement &select);
