/*
 * Finds each display field's column index once in the statement's current record, so rows can then
 * be read by position. The field-to-column pairs follow DisplayRecord; for example, brightness
 * sits in DI_IsNet.
 */
#include "displays/DisplayColumns.h"

#include "data/DbError.h"
#include "data/SqlStatement.h"

#include <QSqlRecord>

namespace {

int position(const QSqlRecord &record, const char *column)
{
    // indexOf gives -1 for a name the record lacks, which becomes a DbError naming that column.
    const int index = record.indexOf(QLatin1String(column));
    if (index < 0)
        throw DbError(QStringLiteral("结果中没有列 %1").arg(QLatin1String(column)));
    return index;
}

} // namespace

DisplayColumns::DisplayColumns(SqlStatement &rows)
{
    const QSqlRecord record = rows.query().record();
    id = position(record, "DI_ID");
    groupId = position(record, "GI_ID");
    name = position(record, "DI_Name");
    gprsNumber = position(record, "DI_IP");
    width = position(record, "DI_Width");
    height = position(record, "DI_Height");
    brightness = position(record, "DI_IsNet");
    schedule = position(record, "DI_OnTime");
    installPlace = position(record, "DI_OffTime");
    mobileNumber = position(record, "DI_ComTrueIP");
    remark = position(record, "DI_Company");
}
