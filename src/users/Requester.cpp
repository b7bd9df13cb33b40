/*
 * Holds the signed-in operator's name in a mutex-guarded global, so any thread may set or read it;
 * desk is the host name.
 */
#include "users/Requester.h"

#include "users/UserLog.h"

#include <mutex>

namespace {

std::mutex g_mutex;
QString g_operatorName;

} // namespace

namespace Requester {

void signIn(const QString &operatorName)
{
    const std::lock_guard lock(g_mutex);
    g_operatorName = operatorName;
}

QString operatorName()
{
    const std::lock_guard lock(g_mutex);
    return g_operatorName;
}

QString desk()
{
    return LocalComputerName();
}

} // namespace Requester
