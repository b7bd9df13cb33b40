/*
 * Creates the partial item index on acknowledged delivery entries; IF NOT EXISTS makes running it
 * again harmless.
 */
#include "data/DeliveryItemIndex.h"

#include "data/SqlStatement.h"

namespace DeliveryItemIndex {

void apply(const QSqlDatabase &db)
{
    SqlStatement::execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_deliveryhistory_item ON Tab_DeliveryHistory "
                                             "(DI_ID, PI_CMD, PI_ID, DH_ID) WHERE DH_AckAt IS NOT NULL"));
}

} // namespace DeliveryItemIndex
