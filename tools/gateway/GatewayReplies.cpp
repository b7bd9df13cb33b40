/*
 * Builds the byte sequences that the simulated gateway writes back. It makes a short
 * acknowledgement for each command frame, an online list, and a list of received transaction
 * numbers. The two lists share a head taken from the protocol's sync header and a fixed two-byte
 * trailer.
 */
#include "GatewayReplies.h"

#include "transmission/protocol/ByteWriter.h"
#include "transmission/protocol/GatewayFrame.h"

#include <algorithm>

namespace GatewayReplies {

namespace {

constexpr int kHeadSize = 9;

QByteArray head()
{
    // The head is the first nine bytes of the sync header that frames start with.
    return GatewayFrame::syncHeader().left(kHeadSize);
}

QByteArray trailer()
{
    return QByteArray::fromHex("00AA");
}

} // namespace

QByteArray acknowledgement(unsigned commandCode, bool taken)
{
    QByteArray reply;
    for (unsigned value : {0x01u, 0xAAu, commandCode, taken ? 0x01u : 0x00u, 0x00u, 0xAAu})
        ByteWriter::appendByte(reply, value);
    return reply;
}

QByteArray online(const QStringList &numbers)
{
    // Names past kMaxOnline are dropped, so the count byte always matches the numbers that follow.
    const qsizetype count = std::min<qsizetype>(numbers.size(), kMaxOnline);
    QByteArray reply = head();
    ByteWriter::appendByte(reply, static_cast<unsigned>(count));
    for (qsizetype i = 0; i < count; ++i) {
        // Each number is cut or padded to exactly kNumberSize bytes. Characters outside Latin-1 do
        // not survive toLatin1.
        QByteArray number = numbers.at(i).toLatin1().left(GatewayFrame::kNumberSize);
        number.append(GatewayFrame::kNumberSize - number.size(), '\0');
        reply.append(number);
    }
    return reply + trailer();
}

QByteArray received(const QList<std::uint16_t> &numbers, std::uint32_t announced)
{
    QByteArray reply = head();
    // The announced count is written as given and is not checked against the list, so callers can
    // build inconsistent replies.
    ByteWriter::appendLe32(reply, announced);
    for (std::uint16_t number : numbers)
        ByteWriter::appendLe16(reply, number);
    return reply + trailer();
}

} // namespace GatewayReplies
