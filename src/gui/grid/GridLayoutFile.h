#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
// The problems of several grids read at once, for the log: the missing files (every grid's, until
// a layout is saved) in one line, every other problem in its own.
QStringList reportLines(const QStringList &problems);

} // namespace GridLayoutFile
