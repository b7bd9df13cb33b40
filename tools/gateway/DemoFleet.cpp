/*
 * Returns the same three display numbers, always in this order.
 */
#include "DemoFleet.h"

QStringList DemoFleet::onlineNumbers()
{
    return {QStringLiteral("BX-GP000001"), QStringLiteral("BX-GP000002"), QStringLiteral("BX-GP000003")};
}
