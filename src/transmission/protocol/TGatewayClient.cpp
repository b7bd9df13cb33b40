/*
 * Drives the gateway exchanges for a single thread. A command packet is framed with the target
 * number and transaction, sent in planned pieces on the command connection, and its
 * acknowledgement is polled for. QueryOnline and QueryReceived send the sync header on the status
 * and result connections and read a counted reply. Every wait goes through poll: it checks
 * stopRequested, pauses through the sleeper, processes interface events on the main thread and
 * receives once, so a stop ends an exchange within one step. Connections open on first use. A
 * frame that gets no acknowledgement closes the command connection.
 */
#include "transmission/protocol/TGatewayClient.h"

#include "common/Clock.h"
#include "common/ProcessState.h"
#include "transmission/protocol/Acknowledgement.h"
#include "transmission/protocol/ClockStripLayout.h"
#include "transmission/protocol/CommandPackets.h"
#include "transmission/protocol/FramePieces.h"
#include "transmission/protocol/GatewayFrame.h"
#include "transmission/protocol/ProgramPacket.h"
#include "transmission/protocol/SocketErrors.h"
#include "transmission/protocol/SocketLayer.h"
#include "transmission/protocol/StopRequest.h"
#include "transmission/protocol/TimeAreaFont.h"

#include <QCoreApplication>
#include <QtEndian>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace {

// Returned by poll, and passed up by its callers, when stopRequested ends a wait; it is distinct
// from a failed receive's -1.
constexpr int kStopped = -2;
// Receive size of the first acknowledgement round. A second round after a would-block uses
// kRepeatSize.
constexpr int kAcknowledgementSize = 6;
constexpr int kRepeatSize = 256;
constexpr int kReplyMinimum = 6;
// Acknowledgement polls per round for commands sent through sendCommand.
constexpr int kTries = 20;
constexpr int kBufferSize = 4096;
constexpr int kOnlineHeadSize = 10;
constexpr int kResultHeadSize = 9;
constexpr int kResultCountSize = 4;
constexpr int kNumberListPauseMs = 100;
constexpr int kNumberSize = GatewayFrame::kNumberSize;
// Chunk size for draining leftover bytes before a frame goes out.
constexpr int kStaleRoom = 256;

// The 2 allows for the two bytes that follow the online numbers in the reply.
static_assert(TGatewayClient::kOnlineRoom + 2 <= GatewayFrame::kBufferSize,
              "the largest online reply fits the frame buffer");

// Keeps the interface responsive when the client runs on the application's thread. On any other
// thread, or without an application, it does nothing.
void processInterfaceEvents()
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (application != nullptr && QThread::currentThread() == application->thread())
        QCoreApplication::processEvents();
}

// Reads the current per-thread code, so it must be called before another socket call changes it.
QString errorText(const QString &prefix)
{
    return prefix + QString::number(SocketLayer::lastError());
}

} // namespace

TGatewayClient::TGatewayClient(int)
{
    // A failed start-up is only reported; the client is still built.
    const SocketResult started = SocketLayer::startUp();
    if (!started.ok)
        postClientMessage(QStringLiteral("Socket DLL 初使化失败:") + started.text);
}

TGatewayClient::~TGatewayClient()
{
    closeConnection(m_command, QStringLiteral("关闭连接失败:"));
    closeConnection(m_status, QStringLiteral("关闭状态连接失败:"));
    closeConnection(m_result, QStringLiteral("关闭结果连接失败:"));
    const SocketResult cleaned = SocketLayer::cleanUp();
    if (!cleaned.ok)
        postClientMessage(QStringLiteral("清除连接失败:") + cleaned.text);
}

// For example, TcpConnTimeoutMS 0 and SendTimeoutMS 0 give 8000 ms.
int TGatewayClient::connectBoundMs(const SettingsValues &settings)
{
    return settings.tcpConnTimeoutMs > 0 ? settings.tcpConnTimeoutMs : sendBoundMs(settings);
}

int TGatewayClient::sendBoundMs(const SettingsValues &settings)
{
    return settings.sendTimeoutMs > 0 ? settings.sendTimeoutMs : kDefaultWaitMs;
}

bool TGatewayClient::SetServer(const QString &address, int port, int sendTimeoutMs)
{
    m_address = address;
    // Only the low 16 bits are kept, so 70000 becomes 4464.
    m_port = port & 0xFFFF;
    m_sendTimeoutMs = sendTimeoutMs;
    return true;
}

bool TGatewayClient::SetTarget(const QByteArray &number, int, quint16 transaction)
{
    // A number longer than kNumberSize is cut to that length.
    m_number = number.left(kNumberSize);
    m_transaction = transaction;
    return true;
}

void TGatewayClient::ResetTaskParameters()
{
    m_parameters.reset();
    m_transaction = 0;
}

bool TGatewayClient::ConnectCommand()
{
    return connect(m_command, Kind::Command);
}

bool TGatewayClient::ConnectStatus()
{
    return connect(m_status, Kind::Status);
}

bool TGatewayClient::ConnectResult()
{
    return connect(m_result, Kind::Result);
}

bool TGatewayClient::connect(Connection &connection, Kind kind)
{
    // An open connection is closed first, so every connect starts on a fresh socket. A failed
    // close abandons the connect.
    if (connection.connected && connection.socket != -1) {
        const SocketResult closed = SocketLayer::close(connection.socket);
        if (!closed.ok) {
            connection.connected = false;
            postClientMessage(QStringLiteral("已连接，重新关闭连接失败:") + closed.text);
            return false;
        }
    }
    connection.connected = false;
    // Cleared so that a later lastError reflects only this connect.
    SocketLayer::setLastError(0);
    SocketResult opened = SocketLayer::open(m_address, m_port, connectBoundMs(m_settings()), &stopRequested);
    // An open that reports WouldBlock is kept like a success.
    if (!opened.ok && opened.error != SocketErrors::kWouldBlock) {
        // A failed socket is never kept: the next attempt opens a fresh one.
        SocketLayer::close(opened.socket);
        // A connect cut short by a stop request is no failure of the gateway.
        if (!stopRequested())
            postClientMessage(QStringLiteral("连接设备失败:") + opened.text);
        return false;
    }
    connection.socket = opened.socket;
    // The command connection stays blocking, and its receives are bounded by
    // SocketLayer::receive's poll with m_receiveWaitMs. Status and result connections switch to
    // non-blocking.
    if (kind == Kind::Command) {
        postClientMessage(QStringLiteral("连接设备成功:"));
        const SocketResult sendBuffer = SocketLayer::setBufferSize(connection.socket, true, kBufferSize);
        if (!sendBuffer.ok)
            postClientMessage(QStringLiteral("设置发送缓冲区失败:4096:") + sendBuffer.text);
        const SocketResult receiveBuffer = SocketLayer::setBufferSize(connection.socket, false, kBufferSize);
        if (!receiveBuffer.ok)
            postClientMessage(QStringLiteral("设置接收缓冲区失败:4096:") + receiveBuffer.text);
    } else if (kind == Kind::Status) {
        if (!switchNonBlocking(connection))
            return false;
        postClientMessage(QStringLiteral("连接设备成功:"));
    } else {
        postClientMessage(QStringLiteral("连接设备成功."));
        if (!switchNonBlocking(connection) || !switchNonBlocking(connection))
            return false;
        postClientMessage(QStringLiteral("连接设备成功."));
    }
    // Set only after the kind's set-up steps succeeded.
    connection.connected = true;
    return true;
}

bool TGatewayClient::switchNonBlocking(Connection &connection)
{
    const SocketResult switched = SocketLayer::setNonBlocking(connection.socket);
    if (switched.ok)
        return true;
    // A socket that cannot switch modes is closed and marked unconnected, so the next ask
    // reconnects.
    SocketLayer::close(connection.socket);
    connection.connected = false;
    postClientMessage(QStringLiteral("连接异步通讯失败:") + switched.text);
    return false;
}

void TGatewayClient::closeConnection(Connection &connection, const QString &failurePrefix)
{
    // Handles -1 and 0 count as nothing to close, and the connected flag is left as it is.
    if (connection.socket == -1 || connection.socket == 0)
        return;
    const SocketResult closed = SocketLayer::close(connection.socket);
    connection.connected = false;
    if (!closed.ok)
        postClientMessage(failurePrefix + closed.text);
}

bool TGatewayClient::SendPacket(int length, int minimumReply, int tries)
{
    m_reply.clear();
    // The length must fit both the buffer and the protocol's maximum. A bad length is reported and
    // returns true with m_reply empty, so sendCommand's isGood check fails it.
    if (length < 0 || length > std::min<qsizetype>(m_packet.size(), GatewayFrame::kMaxPacketLength)) {
        postClientMessage(QStringLiteral("数据包长度错误:") + QString::number(length));
        return true;
    }
    bool stopped = false;
    // Each step runs only if the one before it succeeded. stopped tells whether a failed step
    // ended through a stop request rather than through the gateway.
    if (!clearCommandConnection())
        stopped = stopRequested();
    else if (!sendFrame(GatewayFrame::encode(m_number, m_transaction, m_packet.left(length))))
        stopped = stopRequested();
    else if (!awaitAcknowledgement(minimumReply, tries, kAcknowledgementSize, stopped) && !stopped) {
        postClientMessage(errorText(QStringLiteral("发送接收数据失败: 错误信息:")));
        // Only a would-block time-out earns a second round, with the larger kRepeatSize receive.
        if (SocketLayer::lastError() == SocketErrors::kWouldBlock
            && !awaitAcknowledgement(minimumReply, tries, kRepeatSize, stopped) && !stopped)
            postClientMessage(errorText(QStringLiteral("重复接收数据失败: 错误信息:")));
    }
    // The gateway may still answer this frame: on a new connection its answer cannot be taken for
    // the next frame's.
    if (m_reply.isEmpty())
        closeConnection(m_command, QStringLiteral("关闭连接失败:"));
    // m_lastSocketError is updated only for exchanges that were not stopped.
    if (stopped)
        return false;
    m_lastSocketError = SocketLayer::lastError();
    return true;
}

bool TGatewayClient::clearCommandConnection()
{
    // The caller's last error is saved and restored, so draining leaves the code of the previous
    // exchange in place.
    const int lastError = SocketLayer::lastError();
    QByteArray stale(kStaleRoom, '\0');
    int dropped = 0;
    int received = 0;
    // A wait of 0 makes each receive return at once. A positive count is dropped bytes, 0 means
    // the peer closed, and -1 with WouldBlock means the connection is open and empty.
    while ((received = SocketLayer::receive(m_command.socket, stale.data(), kStaleRoom, 0)) > 0)
        dropped += received;
    const bool open = received < 0 && SocketLayer::lastError() == SocketErrors::kWouldBlock;
    SocketLayer::setLastError(lastError);
    if (dropped > 0)
        postClientMessage(QStringLiteral("丢弃连接上的多余数据:%1字节").arg(dropped));
    // Any other outcome, including a closed peer or a -1 socket, opens a new command connection.
    return open || ConnectCommand();
}

bool TGatewayClient::sendFrame(const QByteArray &frame)
{
    const int bound = sendBoundMs(m_settings());
    // The frame goes out in FramePieces' plan, with a stoppable pause after each piece that asks
    // for one. Every piece must go out whole.
    for (const FramePiece &piece : FramePieces::plan(static_cast<int>(frame.size()))) {
        if (SocketLayer::send(m_command.socket, frame.constData() + piece.offset, piece.size, bound, &stopRequested)
            != piece.size) {
            if (!stopRequested())
                postClientMessage(errorText(QStringLiteral("发送数据失败: 错误信息:")));
            return false;
        }
        if (piece.pauseAfter)
            m_sleeper->pause(FramePieces::kPauseMs, &stopRequested);
    }
    return true;
}

bool TGatewayClient::awaitAcknowledgement(int minimumReply, int tries, int receiveSize, bool &stopped)
{
    // Each attempt reads into the start of the scratch, and Acknowledgement::accepts judges that
    // single receive's bytes.
    QByteArray scratch(receiveSize, '\0');
    for (int attempt = 0; attempt < tries; ++attempt) {
        const int received =
            poll(m_command.socket, scratch.data(), receiveSize, m_settings().sendWaitMs, m_receiveWaitMs);
        if (received == kStopped) {
            stopped = true;
            return false;
        }
        // Time-outs and errors use up an attempt. With 20 tries, each costs the SendWaitMS pause
        // plus up to m_receiveWaitMs.
        if (received < 1)
            continue;
        const QByteArray got = scratch.left(received);
        if (Acknowledgement::accepts(got, minimumReply)) {
            m_reply = got;
            return true;
        }
    }
    return false;
}

int TGatewayClient::poll(int socket, char *into, int size, int pauseMs, int receiveWaitMs)
{
    // Checked both before and after the pause, so a stop during the pause skips the receive.
    if (stopRequested())
        return kStopped;
    m_sleeper->pause(pauseMs, &stopRequested);
    if (stopRequested())
        return kStopped;
    processInterfaceEvents();
    return SocketLayer::receive(socket, into, size, receiveWaitMs);
}

bool TGatewayClient::ask(Connection &connection, Kind kind)
{
    // Query connections open on first use. The sync header's send result is not checked; the
    // following polls find out whether an answer comes.
    if (!connection.connected && !connect(connection, kind))
        return false;
    const QByteArray &request = GatewayFrame::syncHeader();
    SocketLayer::send(connection.socket, request.constData(), static_cast<int>(request.size()),
                      sendBoundMs(m_settings()), &stopRequested);
    return true;
}

int TGatewayClient::pollForAny(int socket, char *into, int size)
{
    int received = -1;
    // Makes up to kQueryTries + 1 polls, that is six, and stops at the first receive that brings
    // at least one byte. A stop leaves kStopped as the result.
    for (int attempt = 0; attempt <= kQueryTries && received < 1; ++attempt) {
        // A wait of -1 skips the receive's poll; on the non-blocking query sockets the recv
        // returns at once.
        received = poll(socket, into, size, m_settings().sendWaitMs, -1);
        if (received == kStopped)
            break;
    }
    return received;
}

void TGatewayClient::postClientMessage(const QString &text)
{
    // try_lock means a message is dropped while another holder has the lock, and every message is
    // dropped before a callback is set.
    std::mutex &lock = ProcessState::instance().gatewayClientLock;
    if (!m_callback || !lock.try_lock())
        return;
    m_callback(this, text, 0);
    lock.unlock();
}

bool TGatewayClient::sendCommand(const QByteArray &packet)
{
    // The command connection opens on first use.
    if (!m_command.connected && !ConnectCommand())
        return false;
    if (packet.size() > GatewayFrame::kMaxPacketLength) {
        postClientMessage(QStringLiteral("数据包过长:") + QString::number(packet.size()));
        return false;
    }
    m_packet = packet;
    const bool acknowledged =
        SendPacket(static_cast<int>(packet.size()), kReplyMinimum, kTries) && Acknowledgement::isGood(m_reply);
    // Both buffers are emptied, so the next SendPacket frames nothing left over from this command.
    m_packet.clear();
    m_reply.clear();
    return acknowledged;
}

void TGatewayClient::SetClockArea(const QFont &font, int x, int y, int width, int height, int dateFormat,
                                  int weekFormat, int timeFormat)
{
    m_parameters.setClockArea(ClockStripLayout::area(font, x, y, width, height, dateFormat, weekFormat, timeFormat));
}

bool TGatewayClient::SendPowerOn()
{
    return sendCommand(CommandPackets::powerOn());
}

bool TGatewayClient::SendPowerOff()
{
    return sendCommand(CommandPackets::powerOff());
}

bool TGatewayClient::SendReset()
{
    return sendCommand(CommandPackets::reset());
}

bool TGatewayClient::SendFirmwareUpgrade()
{
    return sendCommand(CommandPackets::firmwareUpgrade());
}

bool TGatewayClient::SendLoadParams(int width, int height)
{
    return sendCommand(CommandPackets::loadParams(width, height));
}

bool TGatewayClient::SendTimeSync()
{
    return sendCommand(CommandPackets::timeSync(Clock::now()));
}

bool TGatewayClient::SendBrightness(int firstArgument, int brightness)
{
    return sendCommand(CommandPackets::brightness(firstArgument, brightness));
}

bool TGatewayClient::SendSchedule()
{
    return sendCommand(CommandPackets::schedule(m_parameters.timePairs()));
}

bool TGatewayClient::SendPlayList()
{
    return sendCommand(CommandPackets::playList(m_parameters.playList()));
}

bool TGatewayClient::SendDeletePrograms()
{
    return sendCommand(CommandPackets::deletePrograms(m_parameters.deleteList()));
}

bool TGatewayClient::SendTimeAreaFont()
{
    return sendCommand(TimeAreaFont::packet());
}

bool TGatewayClient::SendProgram(const QStringList &playList)
{
    // The size is checked before any entry is parsed, so an oversized list never throws.
    if (playList.size() > TaskParameters::kMaxListEntries) {
        postClientMessage(QStringLiteral("播放列表项数过多:") + QString::number(playList.size()));
        return false;
    }
    QByteArray entries;
    for (const QString &text : playList) {
        bool isNumber = false;
        // Each text is trimmed and converted, and only its low byte is sent, so 300 becomes 44.
        const int entry = text.trimmed().toInt(&isNumber);
        if (!isNumber)
            throw std::invalid_argument(QStringLiteral("播放列表项不是整数:%1").arg(text).toStdString());
        entries.append(static_cast<char>(entry & 0xFF));
    }
    return sendCommand(ProgramPacket::build(m_parameters, entries, Clock::now()));
}

bool TGatewayClient::QueryOnline(int &byteCount, int &numberCount, QByteArray &numbers)
{
    byteCount = 0;
    numberCount = 0;
    numbers.clear();
    m_lastQueryAnswered = false;
    if (!ask(m_status, Kind::Status))
        return false;

    QByteArray head(kOnlineHeadSize, '\0');
    int received = pollForAny(m_status.socket, head.data(), kOnlineHeadSize);
    if (received == kStopped)
        return false;
    // The tenth byte of the head announces the count. A head shorter than ten bytes counts as zero
    // numbers, which still leaves two bytes to read.
    const int announced = received >= kOnlineHeadSize ? static_cast<quint8>(head.at(9)) : 0;

    // For example, 3 numbers need 3 × 11 + 2 = 35 bytes, and the last two are left out of numbers.
    const int remaining = announced * kNumberSize + 2;
    QByteArray gathered(remaining, '\0');
    int filled = 0;
    for (int attempt = 0; attempt <= kQueryTries; ++attempt) {
        received = poll(m_status.socket, gathered.data() + filled, remaining - filled, m_settings().sendWaitMs, -1);
        if (received == kStopped)
            return false;
        // Receives append at filled, so a reply split over several polls is joined. A failed
        // receive adds nothing.
        filled += std::max(0, received);
        if (filled < remaining)
            continue;
        // The count is one byte, so the list never passes the room for kMaxOnline numbers.
        byteCount = filled - 2;
        numbers = gathered.left(byteCount);
        break;
    }
    // Whether the query counts as answered depends only on the last receive.
    m_lastQueryAnswered = received >= 1;
    if (received < 1)
        postClientMessage(errorText(QStringLiteral("查询状态信息失败: 错误信息:")));
    // numberCount never exceeds the whole numbers actually held. When the list stayed short,
    // byteCount is 0 and so is numberCount.
    numberCount = std::min(announced, byteCount / kNumberSize);
    m_lastSocketError = SocketLayer::lastError();
    return true;
}

bool TGatewayClient::QueryReceived(int &status, int &numberCount, std::vector<quint16> &numbers)
{
    status = 0;
    numberCount = 0;
    numbers.clear();
    m_lastQueryAnswered = false;
    if (!ask(m_result, Kind::Result))
        return false;

    QByteArray head(kResultHeadSize, '\0');
    // The nine-byte head is read and not used; only the four-byte little-endian count after it
    // matters.
    if (pollForAny(m_result.socket, head.data(), kResultHeadSize) == kStopped)
        return false;
    QByteArray count(kResultCountSize, '\0');
    int received = pollForAny(m_result.socket, count.data(), kResultCountSize);
    if (received == kStopped)
        return false;
    const qint64 announced = received == kResultCountSize ? qFromLittleEndian<quint32>(count.constData()) : 0;
    // For example, 5000 announced numbers keep 3071.
    const int kept = static_cast<int>(std::min<qint64>(announced, kReceivedRoom));
    if (announced > kept)
        postClientMessage(QStringLiteral("接收结果数量%1超出缓冲区,只保留前%2个").arg(announced).arg(kept));
    numberCount = kept;
    numbers.assign(static_cast<std::size_t>(kept), 0);

    if (announced > 0) {
        // Everything beyond the kept numbers is read into the frame-sized scratch and dropped.
        qint64 remaining = announced * 2 + 2;
        QByteArray list;
        QByteArray scratch(GatewayFrame::kBufferSize, '\0');
        for (int attempt = 0; attempt <= kQueryTries && remaining > 0; ++attempt) {
            const int wanted = static_cast<int>(std::min<qint64>(remaining, scratch.size()));
            // The list polls pause for kNumberListPauseMs instead of SendWaitMS.
            received = poll(m_result.socket, scratch.data(), wanted, kNumberListPauseMs, -1);
            if (received == kStopped)
                return false;
            if (received < 1)
                continue;
            // Only bytes up to kept × 2 are appended; later ones are read and dropped.
            list.append(scratch.constData(), std::min<qsizetype>(received, kept * 2 - list.size()));
            remaining -= received;
        }
        // The numbers are decoded only when every announced byte arrived. Otherwise they stay the
        // zeros that assign put there.
        if (remaining == 0) {
            for (int i = 0; i < kept; ++i)
                numbers[static_cast<std::size_t>(i)] = qFromLittleEndian<quint16>(list.constData() + 2 * i);
        }
    }
    m_lastQueryAnswered = received >= 1;
    if (received < 1)
        postClientMessage(errorText(QStringLiteral("查询接收结果失败: 错误信息:")));
    m_lastSocketError = SocketLayer::lastError();
    return true;
}

QStringList TGatewayClient::OnlineNumbers(const QByteArray &numbers, int numberCount)
{
    QStringList texts;
    // Only numbers wholly inside the buffer are read, even when numberCount claims more.
    const int held = std::min<int>(numberCount, static_cast<int>(numbers.size() / kNumberSize));
    for (int i = 0; i < held; ++i) {
        const QByteArray number = numbers.mid(i * kNumberSize, kNumberSize);
        const qsizetype end = number.indexOf('\0');
        // Each number is read as Latin-1 up to its first zero byte, or all 11 bytes when it has
        // none.
        texts.append(QString::fromLatin1(end < 0 ? number : number.left(end)));
    }
    return texts;
}
