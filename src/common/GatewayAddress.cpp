/*
 * Checks the gateway's address and port text against fixed patterns.
 */
#include "common/GatewayAddress.h"

#include <QRegularExpression>

namespace GatewayAddress {

bool isValidAddress(const QString &text)
{
    // Each part's alternatives forbid leading zeros: "0" and "255" pass, "01" and "256" fail.
    static const QRegularExpression dotted(
        QStringLiteral(R"(^(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}$)"));
    return dotted.match(text).hasMatch();
}

bool isValidPort(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral(R"(^\d{1,5}$)"));
    if (!digits.match(text).hasMatch())
        return false;
    const int port = text.toInt();
    // Five digits keep toInt in range. "00080" passes as 80; "0" fails.
    return port >= 1 && port <= 65535;
}

} // namespace GatewayAddress
