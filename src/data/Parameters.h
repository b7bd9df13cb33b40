#pragma once

#include <QSqlDatabase>
#include <QString>

// Named integers of tabparameter and the task transaction counter "MaxTransNo".

// The value of the parameter; a missing parameter is inserted with the value 1.
int GetParamValue(const QSqlDatabase &db, const QString &name);
// Writes the value of an existing parameter (a missing one is not created); returns the value.
int SetParamValue(const QSqlDatabase &db, const QString &name, int value);
// The first transaction number of the next command: the counter + 1, or 1 once the counter has
// passed 3000; the counter then holds the number handed out. A missing counter is created first.
int NextTransNo(const QSqlDatabase &db);

inline const QString kMaxTransNo = QStringLiteral("MaxTransNo");
