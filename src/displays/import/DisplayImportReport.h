#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an import did: the displays and groups it added, or every row that kept it from adding any.
struct DisplayImportReport
{
    struct BadRow
    {
        int line = 0;
        QString message;
    };

    QList<BadRow> badRows;
    int displaysAdded = 0;
    int groupsAdded = 0;

    bool succeeded() const { return badRows.isEmpty(); }
    // "第 N 行：message" for each bad row, in file order.
    QStringList badRowTexts() const;
    // The one-line outcome: how many were added, or that nothing was.
    QString summary() const;
};
