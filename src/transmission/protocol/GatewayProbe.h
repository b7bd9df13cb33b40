#pragma once

#include <QString>

#include <vector>

// Tries the gateway's three ports (commands, online status, receive results) the way the send
// threads and refreshes connect to them, so that an operator can mend a wrong address before
// saving it. The three connects run side by side, each bounded by the wait given.
namespace GatewayProbe {

struct Outcome
{
    bool ok = false;
    QString message;
};

// One outcome per port, "网关命令端口（地址:端口）连接成功。" or "...连接失败：" and the cause;
// a single outcome naming the field when the address or the port is not valid.
std::vector<Outcome> tryPorts(const QString &address, const QString &port, int waitMs);

} // namespace GatewayProbe
