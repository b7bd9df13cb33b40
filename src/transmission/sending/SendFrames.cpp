/*
 * Gives the byte size a task row takes on the wire by building its packet with zero-filled or
 * blank contents and wrapping it in the gateway frame code with a zero-filled number. Only the
 * sizes of the results are kept. Play-list lengths are read from the database once per display and
 * cached for the object's lifetime, so a change after the first read is not seen. The blank page's
 * packed data is built once and shared by every call.
 */
#include "transmission/sending/SendFrames.h"

#include "common/Clock.h"
#include "programs/DisplayDataConverter.h"
#include "programs/PageImageRenderer.h"
#include "programs/PageImageWriter.h"
#include "transmission/protocol/CommandPackets.h"
#include "transmission/protocol/GatewayFrame.h"
#include "transmission/protocol/ProgramPacket.h"
#include "transmission/protocol/TimeAreaFont.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/tasks/TaskWords.h"

#include <QImage>

namespace {

// The load-params packet's height is the page height plus this strip.
constexpr int kClockStripHeight = 16;
// The delete-programs packet gets a zeroed buffer of this many bytes.
constexpr int kDeletedPrograms = 30;
constexpr int kDefaultBrightness = 9;

// A number as long as a GPRS number: the frame's size does not depend on its text.
const QByteArray kNumber(GatewayFrame::kNumberSize, '0');

// Builds the packet the code would send, with contents sized like the real ones. An unknown code
// gives an empty packet, so its frame is sized by the frame code's own bytes alone.
QByteArray commandPacket(int code, const QString &cmdStr, int playListLength)
{
    switch (code) {
    case TaskCommand::FirmwareUpgrade:
        return CommandPackets::firmwareUpgrade();
    case TaskCommand::Reset:
        return CommandPackets::reset();
    case TaskCommand::LoadParams:
        return CommandPackets::loadParams(PageImageRenderer::kPageWidth,
                                          PageImageRenderer::kPageHeight + kClockStripHeight);
    case TaskCommand::Brightness:
        return CommandPackets::brightness(0, kDefaultBrightness);
    case TaskCommand::TimeSync:
        return CommandPackets::timeSync(Clock::now());
    case TaskCommand::PlayList:
        // A zero-filled play list of the display's length.
        return CommandPackets::playList(QByteArray(playListLength, '\0'));
    case TaskCommand::Schedule:
        // Unused slots take the room of used ones.
        return CommandPackets::schedule({});
    case TaskCommand::Power:
        // Any caption other than the power-on word gives the power-off packet.
        return cmdStr == TaskWords::kPowerOn ? CommandPackets::powerOn() : CommandPackets::powerOff();
    case TaskCommand::DeletePrograms:
        return CommandPackets::deletePrograms(QByteArray(kDeletedPrograms, '\0'));
    case TaskCommand::TimeAreaFont:
        return TimeAreaFont::packet();
    default:
        return {};
    }
}

} // namespace

SendFrames::SendFrames(const QSqlDatabase &db)
    : m_playLists(db)
{
}

const QByteArray &SendFrames::pageData()
{
    // A function-local static: the blank page is rendered, encoded and packed on the first call
    // and reused by every later call.
    static const QByteArray data = [] {
        QImage blank(PageImageRenderer::kPageWidth, PageImageRenderer::kPageHeight, QImage::Format_RGB32);
        blank.fill(Qt::black);
        const DisplayData packed = DisplayDataConverter::convert(
            PageImageWriter::encode(blank), PageImageRenderer::kPageWidth, PageImageRenderer::kPageHeight);
        // Only the first count bytes of the converter's buffer are the packed page.
        return packed.bytes.left(packed.count);
    }();
    return data;
}

SendEstimate::Frame SendFrames::commandFrame(int displayId, int code, const QString &cmdStr)
{
    // Only play-list commands need the length, so other commands cause no query.
    const int playList = code == TaskCommand::PlayList ? playListLength(displayId) : 0;
    return {displayId, frameBytes(commandPacket(code, cmdStr, playList)), false};
}

SendEstimate::Frame SendFrames::programFrame(int displayId)
{
    TaskParameters parameters;
    // One page covering the whole area, with one page record and the blank page data, sizes the
    // frame as a full single page.
    parameters.setProgramInfo(0, true, true, false, false, {}, {});
    parameters.setPageArea({0, 0, PageImageRenderer::kPageWidth, PageImageRenderer::kPageHeight, 0});
    parameters.addPageRecord(0, 0, 0, 0);
    parameters.setPageData(pageData());
    const QByteArray packet =
        ProgramPacket::build(parameters, QByteArray(playListLength(displayId), '\0'), Clock::now());
    return {displayId, frameBytes(packet), true};
}

int SendFrames::playListLength(int displayId)
{
    // The cache keeps the first length read for each display.
    const auto known = m_playListLengths.find(displayId);
    if (known != m_playListLengths.end())
        return known->second;
    const int length = m_playLists.Length(displayId);
    m_playListLengths.emplace(displayId, length);
    return length;
}

int SendFrames::frameBytes(const QByteArray &packet)
{
    return static_cast<int>(GatewayFrame::encode(kNumber, 0, packet).size());
}
