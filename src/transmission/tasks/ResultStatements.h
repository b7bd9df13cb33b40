#pragma once

#include "transmission/tasks/BoundStatement.h"
#include "transmission/tasks/SubmittedTask.h"

#include <QString>

#include <vector>

// The statements and log lines that record the outcome of one submitted task row; now is the
// moment of the attempt as stored text.
namespace ResultStatements {

struct Line
{
    QString text;
    int level = 1;
};

struct Outcome
{
    std::vector<BoundStatement> statements;
    std::vector<Line> lines;
};

Outcome commandAcknowledged(const SubmittedTask &task, const QString &now);
Outcome commandFailed(const SubmittedTask &task, const QString &now);
Outcome programAcknowledged(const SubmittedTask &task, const QString &now);
Outcome programFailed(const SubmittedTask &task, const QString &now);

} // namespace ResultStatements
