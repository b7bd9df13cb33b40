// The acknowledgement of a frame: the input is the gateway's whole answer to a power-on frame. The
// client takes the first receive of up to 6 bytes when it has 6 bytes or ends in AA, and the
// command succeeds exactly when that reply has AA at byte 1 and 01 at byte 3.
#include "FuzzCheck.h"
#include "GatewayClient.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr qsizetype kReceiveSize = 6;
constexpr qsizetype kMaxReply = 4096;

bool acknowledged(const QByteArray &sent)
{
    const QByteArray first = sent.left(kReceiveSize);
    const bool accepted = first.size() == kReceiveSize || (!first.isEmpty() && first.back() == char(0xAA));
    return accepted && first.size() > 3 && first.at(1) == char(0xAA) && first.at(3) == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), std::min<qsizetype>(qsizetype(size), kMaxReply));
    auto client = clientOf(sharedPeer());
    client->SetTarget(QByteArrayLiteral("BX-GP000001"), 1, 1);
    sharedPeer()->script(reply);
    const bool good = client->SendPowerOn();
    sharedPeer()->finish();
    fuzzRequire(good == acknowledged(sharedPeer()->written()),
                "the command succeeds exactly on a good acknowledgement");
    return 0;
}
