#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class GridTableModel;

// The select statement of a grid bound to a query: a template whose "$Columns", "$Wherestr" and
// "$Orderby" are replaced by the grid's column list, its condition (with " WHERE ") and its sort
// order. Values of the condition are bound to its "?" marks, never pasted into the text.
class GridStatement final
{
public:
    void setTemplate(const QString &text) { m_template = text; }
    const QString &templateText() const { return m_template; }

    // condition: SQL with "?" marks, e.g. "SendDate >= ? AND SendDate <= ?"; empty for none.
    void setCondition(const QString &condition, const QVariantList &values);
    void setOrderBy(const QString &orderBy) { m_orderBy = orderBy; }

    // The statement text for these column fields; throws AppError when the template is not a
    // single select statement or a field is not a plain column name.
    QString compose(const QStringList &fields) const;

    // Runs the statement and puts every row into the model, one text per column; throws DbError.
    void fill(const QSqlDatabase &db, GridTableModel &model) const;

private:
    QString m_template;
    QString m_condition;
    QVariantList m_values;
    QString m_orderBy;
};
