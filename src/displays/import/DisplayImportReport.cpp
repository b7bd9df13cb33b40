/*
 * Formats a report for the operator: one line-numbered text per bad row, and a summary that gives
 * the bad-row count on failure or the numbers of added displays and groups on success.
 */
#include "displays/import/DisplayImportReport.h"

QStringList DisplayImportReport::badRowTexts() const
{
    QStringList texts;
    for (const BadRow &row : badRows)
        texts << QStringLiteral("第 %1 行：%2").arg(row.line).arg(row.message);
    return texts;
}

QString DisplayImportReport::summary() const
{
    if (!succeeded())
        return QStringLiteral("导入失败：%1 行有误，未导入任何显示屏。").arg(badRows.size());
    return QStringLiteral("已导入显示屏 %1 个，新建分组 %2 个。").arg(displaysAdded).arg(groupsAdded);
}
