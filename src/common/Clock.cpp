/*
 * Returns the real current time unless setFixedNow has stored a valid moment; passing an invalid
 * moment brings back the real clock. A mutex guards the fixed value across threads.
 */
#include "common/Clock.h"

#include <mutex>

namespace {
std::mutex clockMutex;
QDateTime fixedNow;
} // namespace

namespace Clock {

QDateTime now()
{
    std::lock_guard lock(clockMutex);
    return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setFixedNow(const QDateTime &moment)
{
    std::lock_guard lock(clockMutex);
    fixedNow = moment;
}

} // namespace Clock
