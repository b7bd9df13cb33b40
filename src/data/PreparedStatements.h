#pragma once

#include "data/SqlStatement.h"

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <memory>

// Statements prepared once per text on one connection, for work that runs the same few texts for
// thousands of rows. The caller binds each statement's values afresh before every exec().
class PreparedStatements final
{
public:
    explicit PreparedStatements(QSqlDatabase db);

    SqlStatement &get(const QString &text);

private:
    QSqlDatabase m_db;
    std::map<QString, std::unique_ptr<SqlStatement>> m_statements;
};
