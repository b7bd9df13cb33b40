#include "data/RowInserter.h"

#include "data/DbError.h"

#include <exception>

RowInserter::RowInserter(QSqlDatabase db, QString table, QStringList columns, int chunkRows)
    : m_statements(db)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
    , m_chunkRows(chunkRows)
{
    if (db.driverName() == QLatin1String("QSQLITE"))
        m_sqlite.emplace(db);
    m_pending.reserve(static_cast<qsizetype>(m_chunkRows) * m_columns.size());
}

RowInserter::~RowInserter()
{
    // Rows held at the end are lost: only an error on the way out, which undoes the transaction
    // anyway, may leave them.
    Q_ASSERT(m_pending.isEmpty() || std::uncaught_exceptions() > 0);
}

void RowInserter::add(const QVariantList &values)
{
    if (values.size() != m_columns.size())
        throw DbError(
            QStringLiteral("插入 %1 的值数与列数不符：%2/%3").arg(m_table).arg(values.size()).arg(m_columns.size()));
    m_pending.append(values);
    if (m_pending.size() == static_cast<qsizetype>(m_chunkRows) * m_columns.size())
        flush();
}

void RowInserter::flush()
{
    if (m_pending.isEmpty())
        return;
    const int rows = static_cast<int>(m_pending.size() / m_columns.size());
    // Held rows are dropped whether or not the statement succeeds: after a failure the
    // transaction they belong to is rolled back, and writing them again would fail alike.
    const QVariantList values = std::exchange(m_pending, {});
    m_pending.reserve(static_cast<qsizetype>(m_chunkRows) * m_columns.size());
    const QString text = statementText(m_table, m_columns, rows);
    try {
        if (m_sqlite)
            m_sqlite->execute(text, values);
        else
            m_statements.get(text).bindAll(values).exec();
    } catch (const DbError &error) {
        // The message names the statement of one row and the count: a chunk's dozens of groups
        // of placeholders tell the reader nothing more.
        QString message = error.message();
        message.replace(text, QStringLiteral("%1 (%2 行)").arg(statementText(m_table, m_columns, 1)).arg(rows));
        throw DbError(message, error.isUniqueViolation() ? DbError::Kind::UniqueViolation : DbError::Kind::Other);
    }
}

QString RowInserter::statementText(const QString &table, const QStringList &columns, int rows)
{
    QString placeholders = QStringLiteral("?");
    for (qsizetype column = 1; column < columns.size(); ++column)
        placeholders += QStringLiteral(",?");
    QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(',')));
    for (int row = 0; row < rows; ++row)
        text += (row == 0 ? QStringLiteral("(") : QStringLiteral(",(")) + placeholders + QLatin1Char(')');
    return text;
}
