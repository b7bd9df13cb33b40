#pragma once

#include <QString>

// The gateway's address as the settings hold it: an IPv4 address in dotted form (the socket layer
// looks up no names) and the command port.
namespace GatewayAddress {

// Four decimal parts 0..255 separated by dots, nothing else.
bool isValidAddress(const QString &text);
// A whole number 1..65535 in decimal digits.
bool isValidPort(const QString &text);

} // namespace GatewayAddress
