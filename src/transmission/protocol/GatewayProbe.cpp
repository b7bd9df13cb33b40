/*
 * Checks the address and port texts, then opens and at once closes a connection to each gateway
 * port at the given port plus 0, 1 and 2. The three connects run in parallel, and each result
 * becomes a message naming the port.
 */
#include "transmission/protocol/GatewayProbe.h"

#include "common/GatewayAddress.h"
#include "transmission/protocol/SocketErrors.h"
#include "transmission/protocol/SocketLayer.h"

#include <future>

namespace GatewayProbe {

namespace {

struct Port
{
    const char *name;
    int offset;
};

constexpr Port kPorts[] = {{"网关命令端口", 0}, {"网关状态端口", 1}, {"网关结果端口", 2}};

Outcome tryPort(const Port &kind, const QString &address, int port, int waitMs)
{
    const QString where = QStringLiteral("%1（%2:%3）").arg(QString::fromUtf8(kind.name), address).arg(port);
    // isValidPort only checks the first port, so a first port of 65534 still puts the result port
    // at 65536. That offset port is caught here instead.
    if (port > 65535)
        return {false, where + QStringLiteral("超出端口范围")};
    // The socket is closed whether or not the open succeeded; only the result's ok flag and error
    // code are read.
    SocketResult opened = SocketLayer::open(address, port, waitMs, nullptr);
    SocketLayer::close(opened.socket);
    if (opened.ok)
        return {true, where + QStringLiteral("连接成功。")};
    return {false, where + QStringLiteral("连接失败：") + SocketErrors::words(opened.error)};
}

} // namespace

std::vector<Outcome> tryPorts(const QString &address, const QString &port, int waitMs)
{
    if (!GatewayAddress::isValidAddress(address))
        return {{false, QStringLiteral("服务器地址（%1）无效：须为IPv4地址，如 192.168.1.10").arg(address)}};
    if (!GatewayAddress::isValidPort(port))
        return {{false, QStringLiteral("通讯端口（%1）无效：须为1到65535之间的整数").arg(port)}};
    std::vector<std::future<Outcome>> pending;
    for (const Port &kind : kPorts)
        pending.push_back(std::async(std::launch::async, [kind, address, first = port.toInt(), waitMs] {
            return tryPort(kind, address, first + kind.offset, waitMs);
        }));
    std::vector<Outcome> outcomes;
    for (std::future<Outcome> &outcome : pending)
        outcomes.push_back(outcome.get());
    return outcomes;
}

} // namespace GatewayProbe
