#pragma once

#include <QByteArray>
#include <QString>

// A list grid's saved layout: the header's state and, for grids bound to a query, the statement
// template; kept as one byte block in a file in the program folder named after the grid.
struct GridLayout
{
    int columnCount = 0;
    QByteArray headerState;
    QString statementTemplate;
};

namespace GridLayoutFile {

// Empty text on success, otherwise the message for the operator; layout is left unchanged then.
QString read(const QString &path, GridLayout &layout);
QString write(const QString &path, const GridLayout &layout);

} // namespace GridLayoutFile
