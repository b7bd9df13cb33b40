#pragma once

#include <QString>

// Who queues work from this process: the operator who signed in last and this desk, the computer's
// host name. Task rows, send-log rows and the delivery history carry both.
namespace Requester {

void signIn(const QString &operatorName);
// Empty before anyone signed in.
QString operatorName();
QString desk();

} // namespace Requester
