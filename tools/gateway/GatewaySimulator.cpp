#include "GatewaySimulator.h"

#include "GatewayReplies.h"

#include <QDateTime>
#include <QDir>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The OversizedResults reply lists and announces transactions 1 through this count.
constexpr int kOversizedCount = 4000;
constexpr int kGarbageBytes = 37;

// Numbers arrive NUL-padded to a fixed width; the text ends at the first NUL, and a number with no
// NUL is taken whole.
QString numberText(const QByteArray &number)
{
    const qsizetype end = number.indexOf('\0');
    return QString::fromLatin1(end < 0 ? number : number.left(end));
}

} // namespace

GatewaySimulator::GatewaySimulator(SimulatorOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    connect(&m_commandServer, &QTcpServer::newConnection, this, &GatewaySimulator::acceptCommand);
    connect(&m_statusServer, &QTcpServer::newConnection, this, [this] { acceptQuery(m_statusServer, true); });
    connect(&m_resultServer, &QTcpServer::newConnection, this, [this] { acceptQuery(m_resultServer, false); });
}

// Steps run in order and stop at the first failure with error set. Servers already listening when
// a later one fails stay open. With the Refuse fault nothing listens, but start still reports
// success.
bool GatewaySimulator::start(QString &error)
{
    if (!m_options.logFile.isEmpty()) {
        m_log.setFileName(m_options.logFile);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            error = QStringLiteral("cannot open log file: ") + m_log.errorString();
            return false;
        }
    }
    if (!m_options.stateDir.isEmpty() && !QDir().mkpath(m_options.stateDir)) {
        error = QStringLiteral("cannot create state folder: ") + m_options.stateDir;
        return false;
    }
    if (m_options.fault == SimulatorOptions::Fault::Refuse)
        return true;
    const QHostAddress address(m_options.bindAddress);
    QTcpServer *servers[] = {&m_commandServer, &m_statusServer, &m_resultServer};
    for (int i = 0; i < 3; ++i) {
        // Ports are consecutive: with port 9000, commands arrive on 9000, online questions on 9001
        // and result questions on 9002.
        if (!servers[i]->listen(address, static_cast<quint16>(m_options.port + i))) {
            error = QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(m_options.bindAddress, QString::number(m_options.port + i), servers[i]->errorString());
            return false;
        }
    }
    return true;
}

GatewaySimulator::~GatewaySimulator()
{
    // The servers' sockets outlive the decoders they report to: cut them loose first.
    for (QTcpServer *server : {&m_commandServer, &m_statusServer, &m_resultServer})
        for (QTcpSocket *socket : server->findChildren<QTcpSocket *>())
            socket->disconnect(this);
}

void GatewaySimulator::acceptCommand()
{
    // All pending connections are taken on each signal. Every connection gets its own decoder, so
    // partial frames from two clients never mix.
    while (QTcpSocket *socket = m_commandServer.nextPendingConnection()) {
        m_decoders.insert(socket, std::make_shared<FrameDecoder>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readCommand(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_decoders.remove(socket);
            socket->deleteLater();
        });
    }
}

void GatewaySimulator::acceptQuery(QTcpServer &server, bool onlineQuestion)
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, onlineQuestion] {
            // The question's bytes are discarded unread; any data counts as a question and is
            // answered again each time it arrives.
            socket->readAll();
            answerQuery(socket, onlineQuestion);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void GatewaySimulator::readCommand(QTcpSocket *socket)
{
    const std::shared_ptr<FrameDecoder> decoder = m_decoders.value(socket);
    // A socket whose decoder was removed on disconnect is ignored.
    if (!decoder)
        return;
    decoder->feed(socket->readAll());
    while (std::optional<ReceivedFrame> frame = decoder->next())
        handleFrame(socket, *frame);
    // The abort happens after every read, whether or not a whole frame was decoded.
    if (m_options.fault == SimulatorOptions::Fault::CloseMidFrame) {
        // Whatever has arrived of a frame, the line drops before its end is answered.
        socket->abort();
    }
}

void GatewaySimulator::handleFrame(QTcpSocket *socket, const ReceivedFrame &frame)
{
    logFrame(frame);
    if (m_options.fault == SimulatorOptions::Fault::CloseMidFrame)
        return;
    // The command code is the packet's second byte, or 0 when the packet is shorter than two
    // bytes.
    const unsigned code = frame.packet.size() > 1 ? static_cast<unsigned char>(frame.packet.at(1)) : 0;
    if (!frame.checksumGood) {
        acknowledge(socket, GatewayReplies::acknowledgement(code, false));
        return;
    }
    const QString number = numberText(frame.number);
    // The first frame for a number creates its display; later frames reuse the same display.
    VirtualDisplay &display = m_displays.try_emplace(number, number).first->second;
    // A packet the display cannot take is refused, and it is not counted as received.
    if (!display.apply(frame.packet)) {
        acknowledge(socket, GatewayReplies::acknowledgement(code, false));
        return;
    }
    display.recordTransaction(frame.transaction);
    // Transactions are kept in first-arrival order, each listed once, and are never cleared while
    // the simulator runs.
    if (!m_received.contains(frame.transaction))
        m_received.append(frame.transaction);
    saveState(number, display);
    // With BadAck the frame has already been applied, counted and saved, yet the reply says it was
    // not taken.
    acknowledge(socket, GatewayReplies::acknowledgement(code, m_options.fault != SimulatorOptions::Fault::BadAck));
}

void GatewaySimulator::acknowledge(QTcpSocket *socket, const QByteArray &reply)
{
    switch (m_options.fault) {
    case SimulatorOptions::Fault::Silent:
        return;
    case SimulatorOptions::Fault::SlowAck:
        // The socket is the timer's context, so a socket deleted before the delay ends gets no
        // write.
        QTimer::singleShot(m_options.slowAckMs, socket, [socket, reply] { socket->write(reply); });
        return;
    default:
        socket->write(reply);
    }
}

void GatewaySimulator::answerQuery(QTcpSocket *socket, bool onlineQuestion)
{
    // Silent also withholds query answers, not just acknowledgements.
    if (m_options.fault == SimulatorOptions::Fault::Silent)
        return;
    socket->write(onlineQuestion ? onlineReply() : resultReply());
}

QByteArray GatewaySimulator::onlineReply() const
{
    if (m_options.fault == SimulatorOptions::Fault::GarbageOnline) {
        // A head announcing 255 numbers followed by a few random bytes and then nothing.
        QByteArray reply = GatewayReplies::online({}).left(9);
        reply.append(static_cast<char>(0xFF));
        for (int i = 0; i < kGarbageBytes; ++i)
            reply.append(static_cast<char>(QRandomGenerator::global()->bounded(256)));
        return reply;
    }
    if (m_options.fault == SimulatorOptions::Fault::FullOnline) {
        QStringList many;
        for (int i = 0; i < GatewayReplies::kMaxOnline; ++i)
            many.append(QStringLiteral("OV%1").arg(i, 9, 10, QLatin1Char('0')));
        return GatewayReplies::online(many);
    }
    return GatewayReplies::online(m_options.online);
}

QByteArray GatewaySimulator::resultReply() const
{
    if (m_options.fault == SimulatorOptions::Fault::OversizedResults) {
        QList<std::uint16_t> many;
        for (int i = 0; i < kOversizedCount; ++i)
            many.append(static_cast<std::uint16_t>(i + 1));
        return GatewayReplies::received(many, kOversizedCount);
    }
    // Without a fault, the reply lists every transaction taken since start.
    QList<std::uint16_t> numbers(m_received.begin(), m_received.end());
    if (m_options.fault == SimulatorOptions::Fault::PartialResults)
        return GatewayReplies::received(numbers, static_cast<std::uint32_t>(numbers.size() + 10)).chopped(2);
    return GatewayReplies::received(numbers, static_cast<std::uint32_t>(numbers.size()));
}

void GatewaySimulator::logFrame(const ReceivedFrame &frame)
{
    if (!m_log.isOpen())
        return;
    const QJsonObject line{
        {QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
        {QStringLiteral("number"), numberText(frame.number)},
        {QStringLiteral("transaction"), frame.transaction},
        {QStringLiteral("command"), frame.packet.size() > 1 ? static_cast<unsigned char>(frame.packet.at(1)) : -1},
        {QStringLiteral("length"), static_cast<int>(frame.packet.size())},
        {QStringLiteral("checksum"), frame.checksumGood ? QStringLiteral("good") : QStringLiteral("bad")},
    };
    // One compact JSON object goes on each line, flushed for each frame so the log can be read
    // while the simulator runs.
    m_log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    m_log.flush();
}

void GatewaySimulator::saveState(const QString &number, const VirtualDisplay &display)
{
    if (m_options.stateDir.isEmpty())
        return;
    // The number comes from the network: only its plain characters name the files.
    QString safe = number;
    // For example, "BX/../1" becomes "BX____1". A number that is empty after this uses "_".
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    if (safe.isEmpty())
        safe = QStringLiteral("_");
    const QDir folder(m_options.stateDir);
    // QSaveFile replaces the file only on commit, so a reader never sees half a file.
    QSaveFile file(folder.filePath(safe + QStringLiteral(".json")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(display.toJson()).toJson());
        file.commit();
    }
    // A page image is written only once the display has a page.
    if (!display.page().isNull())
        display.page().save(folder.filePath(safe + QStringLiteral(".png")), "PNG");
}
