/*
 * Caches one SqlStatement per text: operator[] adds an empty slot for a new text, which get() then
 * fills.
 */
#include "data/PreparedStatements.h"

PreparedStatements::PreparedStatements(QSqlDatabase db)
    : m_db(std::move(db))
{
}

SqlStatement &PreparedStatements::get(const QString &text)
{
    std::unique_ptr<SqlStatement> &statement = m_statements[text];
    if (!statement)
        statement = std::make_unique<SqlStatement>(m_db, text);
    return *statement;
}
