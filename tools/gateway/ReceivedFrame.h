#pragma once

#include <QByteArray>

#include <cstdint>

// One frame taken from the command stream.
struct ReceivedFrame final
{
    QByteArray number;
    std::uint16_t transaction = 0;
    QByteArray packet;
    bool checksumGood = false;
};
