/*
 * Builds a grid's select statement from a template and runs it. compose checks the template and
 * the field names, then substitutes the column list, the WHERE clause and the ORDER BY. fill
 * composes for the model's column fields, binds the condition values in order and copies each
 * result row into the model as texts in column order.
 */
#include "gui/grid/GridStatement.h"

#include "gui/dialogs/OperationProgress.h"

#include "common/AppError.h"
#include "data/SqlStatement.h"
#include "gui/grid/GridTableModel.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

bool isColumnName(const QString &field)
{
    // A plain name or one qualified name such as "t.SendDate"; anything with spaces, quotes or
    // brackets fails.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return name.match(field).hasMatch();
}

// A layout file may carry the template; only one select statement is ever run from it.
bool isSingleSelect(const QString &text)
{
    static const QRegularExpression select(QStringLiteral("^\\s*select\\s"), QRegularExpression::CaseInsensitiveOption);
    return select.match(text).hasMatch() && !text.contains(QLatin1Char(';'));
}

} // namespace

void GridStatement::setCondition(const QString &condition, const QVariantList &values)
{
    m_condition = condition;
    m_values = values;
}

QString GridStatement::compose(const QStringList &fields) const
{
    if (!isSingleSelect(m_template))
        throw AppError(QStringLiteral("表格查询语句无效：%1").arg(m_template));
    for (const QString &field : fields)
        if (!isColumnName(field))
            throw AppError(QStringLiteral("表格列名无效：%1").arg(field));
    QString text = m_template;
    // Example: template "select $Columns from T$Wherestr$Orderby", fields a and t.b, condition "x
    // > ?" and order "a" give "select a,t.b from T WHERE x > ? ORDER BY a"; no fields give "*".
    text.replace(QLatin1String("$Columns"), fields.isEmpty() ? QStringLiteral("*") : fields.join(QLatin1Char(',')));
    text.replace(QLatin1String("$Wherestr"),
                 m_condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_condition);
    text.replace(QLatin1String("$Orderby"), m_orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + m_orderBy);
    return text;
}

void GridStatement::fill(const QSqlDatabase &db, GridTableModel &model) const
{
    QStringList fields;
    for (const GridColumn &column : model.columns())
        fields << column.field;
    SqlStatement statement(db, compose(fields));
    for (const QVariant &value : m_values)
        statement.bind(value);
    statement.exec();
    const QSqlRecord record = statement.query().record();
    QList<int> sources;
    for (const QString &field : fields)
        sources << record.indexOf(field.section(QLatin1Char('.'), -1));
    QList<QStringList> rows;
    while (statement.next()) {
        OperationProgress::pulse();
        QStringList row;
        row.reserve(sources.size());
        for (int source : sources)
            row << (source < 0 ? QString() : statement.value(source).toString());
        rows << row;
    }
    model.setRows(std::move(rows));
}
