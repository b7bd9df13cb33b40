#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// One frame taken from the command stream.
struct ReceivedFrame final
{
    QByteArray number;
    std::uint16_t transaction = 0;
    QByteArray packet;
    bool checksumGood = false;
};

// Cuts frames out of the bytes arriving on a command connection: looks for the sync header, checks
// the length against the frame buffer and the check sum. Bytes that are no frame are skipped.
class FrameDecoder final
{
public:
    void feed(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next whole frame, if one has arrived.
    std::optional<ReceivedFrame> next();
    // Bytes skipped so far because they did not start a valid frame.
    qint64 skipped() const { return m_skipped; }
    bool hasPartialFrame() const { return !m_buffer.isEmpty(); }

private:
    void skip(qsizetype count);

    QByteArray m_buffer;
    qint64 m_skipped = 0;
};
