/*
 * Decides whether a gateway reply ends the polling and whether an accepted reply reports the frame
 * taken.
 */
#include "transmission/protocol/Acknowledgement.h"

namespace Acknowledgement {

bool accepts(const QByteArray &received, int minimumLength)
{
    return !received.isEmpty() && (received.size() >= minimumLength || received.back() == kMark);
}

bool isGood(const QByteArray &reply)
{
    return reply.size() > 3 && reply.at(1) == kMark && reply.at(3) == 1;
}

} // namespace Acknowledgement
