// The simulator's command stream: the frame decoder cuts frames out of any byte stream the same
// way whether the bytes arrive at once or in two pieces, and the virtual display takes every
// packet with a good check sum, applying it or refusing it whole.
#include "FuzzCheck.h"

#include "FrameDecoder.h"
#include "VirtualDisplay.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<ReceivedFrame> framesOf(FrameDecoder &decoder)
{
    std::vector<ReceivedFrame> frames;
    while (auto frame = decoder.next())
        frames.push_back(*frame);
    return frames;
}

bool sameFrames(const std::vector<ReceivedFrame> &a, const std::vector<ReceivedFrame> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].number != b[i].number || a[i].transaction != b[i].transaction || a[i].packet != b[i].packet
            || a[i].checksumGood != b[i].checksumGood)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray stream(reinterpret_cast<const char *>(data), qsizetype(size));

    FrameDecoder whole;
    whole.feed(stream);
    const std::vector<ReceivedFrame> frames = framesOf(whole);

    // The cut falls where the stream's first byte says.
    const qsizetype cut = stream.isEmpty() ? 0 : static_cast<quint8>(stream.at(0)) * stream.size() / 256;
    FrameDecoder pieces;
    pieces.feed(stream.left(cut));
    std::vector<ReceivedFrame> pieceFrames = framesOf(pieces);
    pieces.feed(stream.mid(cut));
    for (ReceivedFrame &frame : framesOf(pieces))
        pieceFrames.push_back(frame);
    fuzzRequire(sameFrames(frames, pieceFrames), "the frames do not depend on how the bytes arrive");

    VirtualDisplay display(QStringLiteral("BX-GP000001"));
    for (const ReceivedFrame &frame : frames) {
        if (!frame.checksumGood)
            continue;
        const QJsonObject before = display.toJson();
        if (!display.apply(frame.packet))
            fuzzRequire(display.toJson() == before, "a refused packet leaves the display as it was");
        display.recordTransaction(frame.transaction);
    }
    const QImage &page = display.page();
    fuzzRequire(page.isNull() || (page.width() > 0 && page.height() > 0), "a shown page has a size");
    QJsonDocument(display.toJson()).toJson();
    return 0;
}
