#pragma once

#include <QList>
#include <QStringList>

class SqlStatement;

// Rows of texts under named columns, printed to standard output as tab-separated text with a
// heading line (control characters and backslashes in values escaped as \t, \n, \r, \\ and \uXXXX),
// or as a JSON array of objects.
class Listing final
{
public:
    explicit Listing(QStringList columns);
    // Every remaining row of an executed statement, under the statement's column names, without
    // the columns named in leftOut.
    static Listing fromStatement(SqlStatement &statement, const QStringList &leftOut = {});

    void add(const QStringList &row) { m_rows << row; }
    void print(bool json) const;

private:
    QStringList m_columns;
    QList<QStringList> m_rows;
};
