// The gateway client's two questions: the first input byte picks the online question (even) or
// the receive-result question (odd), the rest is the gateway's reply. What the client reads must
// be what the reply's layout says.
#include "FuzzCheck.h"
#include "GatewayClient.h"

#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kNumberSize = 11;
constexpr qsizetype kMaxReply = 8192;

// Head of 10 bytes whose last is N, then N numbers of 11 bytes and a trailer of 2.
void checkOnline(const QByteArray &reply)
{
    int byteCount = -1;
    int numberCount = -1;
    QByteArray numbers;
    auto client = clientOf(sharedPeer());
    sharedPeer()->script(reply);
    fuzzRequire(client->QueryOnline(byteCount, numberCount, numbers), "the question is asked");
    sharedPeer()->finish();

    const QByteArray sent = sharedPeer()->written();
    const int announced = sent.size() >= 10 ? static_cast<quint8>(sent.at(9)) : 0;
    const bool whole = sent.size() >= 10 + announced * kNumberSize + 2;
    const int expected = whole ? announced : 0;
    fuzzRequire(numberCount == expected, "the number count is the announced one when the list came whole");
    fuzzRequire(byteCount == expected * kNumberSize && numbers.size() == byteCount, "the buffer holds the numbers");
    fuzzRequire(numbers == sent.mid(10, byteCount), "the numbers are the reply's bytes");
    const QStringList texts = TGatewayClient::OnlineNumbers(numbers, numberCount);
    fuzzRequire(texts.size() == numberCount, "every number becomes a text");
    for (const QString &text : texts)
        fuzzRequire(text.size() <= kNumberSize && !text.contains(QChar(0)), "a number text ends at its first zero");
}

// Head of 9 bytes, N as 32 bits, N transaction numbers of 16 bits and a trailer of 2.
void checkReceived(const QByteArray &reply)
{
    int status = -1;
    int numberCount = -1;
    std::vector<quint16> numbers;
    auto client = clientOf(sharedPeer());
    sharedPeer()->script(reply);
    fuzzRequire(client->QueryReceived(status, numberCount, numbers), "the question is asked");
    sharedPeer()->finish();

    const QByteArray sent = sharedPeer()->written();
    const qint64 announced = sent.size() >= 13 ? qFromLittleEndian<quint32>(sent.constData() + 9) : 0;
    const int kept = static_cast<int>(std::min<qint64>(announced, TGatewayClient::kReceivedRoom));
    const bool whole = sent.size() >= 13 + 2 * announced + 2;
    fuzzRequire(status == 0 && numberCount == kept && numbers.size() == std::size_t(kept),
                "the count is the announced one, bounded");
    for (int i = 0; i < kept; ++i) {
        const quint16 expected = whole ? qFromLittleEndian<quint16>(sent.constData() + 13 + 2 * i) : 0;
        fuzzRequire(numbers[std::size_t(i)] == expected,
                    "the numbers are the reply's, or 0 when the list was cut short");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray reply(reinterpret_cast<const char *>(data) + 1,
                           std::min<qsizetype>(qsizetype(size) - 1, kMaxReply));
    if (data[0] % 2 == 0)
        checkOnline(reply);
    else
        checkReceived(reply);
    return 0;
}
