/*
 * Collects rows of text under fixed column names and prints them either as tab-separated text or
 * as an indented JSON array. In JSON each row becomes an object keyed by column name. A short row
 * gets empty strings for its missing cells, and extra cells are dropped. Text output escapes every
 * cell but prints the heading line as given. fromStatement builds a listing straight from an
 * executed query, skipping named columns.
 */
#include "Listing.h"

#include "data/SqlStatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <QTextStream>

namespace {

// Control characters (terminal escapes among them) are shown as escapes, so stored text can
// neither split a row nor steer the terminal; a backslash is doubled so that the escapes stay
// readable back.
QString escapedCell(const QString &cell)
{
    // For example a cell holding a tab prints as a backslash and t, while a typed backslash
    // followed by t prints as two backslashes and t, so the two stay distinguishable.
    QString out;
    out.reserve(cell.size());
    for (const QChar c : cell) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

Listing::Listing(QStringList columns)
    : m_columns(std::move(columns))
{
}

Listing Listing::fromStatement(SqlStatement &statement, const QStringList &leftOut)
{
    const QSqlRecord record = statement.query().record();
    QStringList columns;
    QList<int> positions;
    for (int i = 0; i < record.count(); ++i) {
        // Compared case-insensitively, so a driver reporting pi_file still leaves out PI_File.
        if (leftOut.contains(record.fieldName(i), Qt::CaseInsensitive))
            continue;
        columns << record.fieldName(i);
        positions << i;
    }
    Listing listing(columns);
    // Reads only the rows not yet consumed, so the statement must already be executed; positions
    // keep each value under its kept column.
    while (statement.next()) {
        QStringList row;
        for (int position : positions)
            row << statement.value(position).toString();
        listing.add(row);
    }
    return listing;
}

void Listing::print(bool json) const
{
    QTextStream out(stdout);
    if (json) {
        QJsonArray array;
        for (const QStringList &row : m_rows) {
            QJsonObject object;
            for (int i = 0; i < m_columns.size(); ++i)
                object.insert(m_columns[i], row.value(i));
            array.append(object);
        }
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return;
    }
    // The heading is not escaped, unlike the cells.
    out << m_columns.join(QLatin1Char('\t')) << '\n';
    for (const QStringList &row : m_rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << escapedCell(cell);
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
}
