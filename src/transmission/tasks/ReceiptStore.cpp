/*
 * Marks each received number in the task rows and the delivery history with one timestamp text,
 * then drops history queued more than historyDays before now, e.g. 30 days.
 */
#include "transmission/tasks/ReceiptStore.h"

#include "common/TextFormat.h"
#include "transmission/tasks/DeliveryHistory.h"
#include "transmission/tasks/TaskTable.h"

namespace ReceiptStore {

void store(const QSqlDatabase &db, const std::vector<quint16> &numbers, const QDateTime &now, int historyDays)
{
    const TaskTable tasks(db);
    const QString at = TextFormat::dateTime(now);
    for (const quint16 number : numbers) {
        tasks.MarkReceived(number);
        DeliveryHistory::received(db, number, at);
    }
    DeliveryHistory::purge(db, TextFormat::dateTime(now.addDays(-historyDays)));
}

} // namespace ReceiptStore
