#include "Listing.h"

#include "data/SqlStatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <QTextStream>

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
        if (leftOut.contains(record.fieldName(i), Qt::CaseInsensitive))
            continue;
        columns << record.fieldName(i);
        positions << i;
    }
    Listing listing(columns);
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
    out << m_columns.join(QLatin1Char('\t')) << '\n';
    for (const QStringList &row : m_rows) {
        QStringList cells;
        // A tab or line break inside a value would split the row.
        for (const QString &cell : row)
            cells << QString(cell).replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
}
