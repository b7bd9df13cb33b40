/*
 * Maps a header row to field columns. Each cell is normalised by headerName, matched against the
 * fixed header list (whose index order equals the Field enum) and recorded. Problems are collected
 * instead of thrown, so the caller can report them all at once.
 */
#include "displays/import/DisplayImportColumns.h"

#include <algorithm>
#include <iterator>

namespace {

QString headerName(const QString &cell)
{
    QString name = cell.trimmed();
    // Strips one trailing colon, full-width (U+FF1A) or ASCII, and the spaces around it: " 备注 ： "
    // becomes "备注".
    if (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

} // namespace

const std::array<QString, DisplayImportColumns::FieldCount> &DisplayImportColumns::headers()
{
    // The entry order must match the Field enum, because fields index this array directly.
    static const std::array<QString, FieldCount> names = {
        QStringLiteral("显示屏名称"),   QStringLiteral("所属分组"),   QStringLiteral("GPRS编号(11位)"),
        QStringLiteral("显示屏宽度"),   QStringLiteral("显示屏高度"), QStringLiteral("安装位置"),
        QStringLiteral("显示屏手机号"), QStringLiteral("备注"),       QStringLiteral("定时开关时间段"),
        QStringLiteral("亮度"),
    };
    return names;
}

DisplayImportColumns::DisplayImportColumns(const QStringList &headerRow)
{
    for (int column = 0; column < headerRow.size(); ++column) {
        const QString name = headerName(headerRow[column]);
        if (name.isEmpty())
            continue;
        const auto known = std::find(headers().begin(), headers().end(), name);
        if (known == headers().end()) {
            m_problems << QStringLiteral("未知的列：") + name;
            continue;
        }
        std::optional<int> &slot = m_columns[std::distance(headers().begin(), known)];
        if (slot)
            m_problems << QStringLiteral("列重复：") + name;
        // A repeated header still overwrites the slot with the later column, but its problem entry
        // makes the columns unusable.
        slot = column;
    }
    for (const Field required : {Name, GprsNumber})
        if (!m_columns[required])
            m_problems << QStringLiteral("缺少列：") + headers()[required];
}

QString DisplayImportColumns::cell(const QStringList &row, Field field) const
{
    const std::optional<int> column = m_columns[field];
    // value() gives an empty string when the row is shorter than the column index, so short rows
    // read as missing cells.
    return column ? row.value(*column).trimmed() : QString();
}
