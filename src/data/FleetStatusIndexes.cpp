#include "data/FleetStatusIndexes.h"

#include "data/SqlStatement.h"

namespace FleetStatusIndexes {

void apply(const QSqlDatabase &db)
{
    // PostgreSQL keeps large archives out of the row and limits an index entry's size, which a
    // long PI_Matter could pass: there the programs are read from the table.
    if (db.driverName() != QLatin1String("QPSQL"))
        SqlStatement::execute(
            db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS ix_programinfo_delivery ON Tab_ProgramInfo "
                           "(PI_ID, PI_LineSpace, Custom2, PI_Matter, PI_Hash, PI_Single, PI_EnterModel, "
                           "PI_Step, PI_StayTime, StartDate, StartTime, EndDate, EndTime)"));
    // Replaces the index on the items alone that version 5 made, so a version-4 database goes
    // straight to this one.
    SqlStatement::execute(db, QStringLiteral("DROP INDEX IF EXISTS ix_deliveryhistory_item"));
    SqlStatement::execute(db,
                          QStringLiteral("CREATE INDEX ix_deliveryhistory_item ON Tab_DeliveryHistory "
                                         "(DI_ID, PI_CMD, PI_ID, DH_ID, DH_Hash, DH_AckAt, DH_ReceivedAt) "
                                         "WHERE DH_AckAt IS NOT NULL"));
}

} // namespace FleetStatusIndexes
