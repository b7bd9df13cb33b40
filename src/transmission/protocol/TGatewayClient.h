#pragma once

#include "common/Settings.h"
#include "transmission/protocol/GatewayFrame.h"
#include "transmission/protocol/TaskParameters.h"
#include "transmission/protocol/ThreadSleeper.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The client of the gateway server: submits one framed command or program packet at a time on the
// command port and asks the status and result ports which displays are online and which transactions
// they have received. Used by one thread; every wait is bounded and ends once the program shuts
// down or the thread is asked to end.
class TGatewayClient final
{
public:
    using MessageCallback = std::function<void(TGatewayClient *sender, const QString &text, int level)>;
    // The settings in force, read at each use so that changed time-outs reach a running client.
    using SettingsSource = std::function<SettingsValues()>;

    static constexpr int kMaxOnline = 255;                                     // the online reply's count is one byte
    static constexpr int kOnlineRoom = kMaxOnline * GatewayFrame::kNumberSize; // bytes of online numbers
    static constexpr int kReceivedRoom = 3071;                                 // transaction numbers kept
    static constexpr int kQueryTries = 5;
    // The connect and send bound when neither TcpConnTimeoutMS nor SendTimeoutMS gives one.
    static constexpr int kDefaultWaitMs = 8000;

    // The time-out is accepted as the send threads and queries hand it in; it has no effect.
    explicit TGatewayClient(int timeoutMs = 0);
    ~TGatewayClient();
    TGatewayClient(const TGatewayClient &) = delete;
    TGatewayClient &operator=(const TGatewayClient &) = delete;

    void setMessageCallback(MessageCallback callback) { m_callback = std::move(callback); }
    // Where SendWaitMS (the pause before each poll), TcpConnTimeoutMS and SendTimeoutMS come from;
    // the process-wide settings unless replaced.
    void setSettingsSource(SettingsSource source) { m_settings = std::move(source); }
    // Longest wait of one receive on the command connection after the pause.
    void setReceiveWaitMs(int milliseconds) { m_receiveWaitMs = milliseconds; }
    void setSleeper(std::shared_ptr<Sleeper> sleeper) { m_sleeper = std::move(sleeper); }

    // How long a connect may take: TcpConnTimeoutMS, or SendTimeoutMS when that is 0, never unbounded.
    static int connectBoundMs(const SettingsValues &settings);
    // How long one frame piece or question may wait for room to be sent: SendTimeoutMS.
    static int sendBoundMs(const SettingsValues &settings);

    bool SetServer(const QString &address, int port, int sendTimeoutMs);
    bool SetTarget(const QByteArray &number, int unused, quint16 transaction);
    void ResetTaskParameters();

    bool ConnectCommand();
    bool ConnectStatus();
    bool ConnectResult();

    // Frames the first length bytes of the packet buffer, sends it and polls for the acknowledgement;
    // false only when a stop request ended it. Bytes left over on the connection are dropped before
    // the frame goes out, and a frame without acknowledgement closes the connection, so that a late
    // acknowledgement is never read as the next frame's.
    bool SendPacket(int length, int minimumReply, int tries);

    // Payload parameters of the next command.
    TaskParameters &parameters() { return m_parameters; }
    // Measures the clock strip with the font and stores it with its element positions.
    void SetClockArea(const QFont &font, int x, int y, int width, int height, int dateFormat, int weekFormat,
                      int timeFormat);

    bool SendPowerOn();
    bool SendPowerOff();
    bool SendReset();
    bool SendFirmwareUpgrade();
    bool SendLoadParams(int width = 160, int height = 128);
    bool SendTimeSync();
    bool SendBrightness(int firstArgument, int brightness);
    bool SendSchedule();
    bool SendPlayList();
    bool SendDeletePrograms();
    bool SendTimeAreaFont();
    // The play list holds decimal texts; a text that is not a whole number raises std::invalid_argument.
    bool SendProgram(const QStringList &playList);

    // Online numbers: byteCount bytes of 11-byte numbers in numbers, numberCount of them.
    bool QueryOnline(int &byteCount, int &numberCount, QByteArray &numbers);
    // Received transaction numbers; numbers stay 0 when the list did not arrive whole.
    bool QueryReceived(int &status, int &numberCount, std::vector<quint16> &numbers);

    // The texts of the online numbers held in a QueryOnline buffer, each up to its first zero byte.
    static QStringList OnlineNumbers(const QByteArray &numbers, int numberCount);

    int lastSocketError() const { return m_lastSocketError; }
    // The last QueryOnline or QueryReceived had its reply from the gateway; false when it could not
    // connect or its last receive brought nothing.
    bool lastQueryAnswered() const { return m_lastQueryAnswered; }
    quint16 transaction() const { return m_transaction; }
    // The acknowledgement of the last frame sent by SendPacket.
    const QByteArray &reply() const { return m_reply; }
    // The packet buffer SendPacket frames from.
    QByteArray &packetBuffer() { return m_packet; }

private:
    struct Connection
    {
        int socket = -1;
        bool connected = false;
    };
    enum class Kind { Command, Status, Result };

    bool connect(Connection &connection, Kind kind);
    bool switchNonBlocking(Connection &connection);
    void closeConnection(Connection &connection, const QString &failurePrefix);
    bool sendCommand(const QByteArray &packet);
    // Drops whatever arrived after the last frame's acknowledgement; reconnects when the gateway has
    // closed the connection meanwhile.
    bool clearCommandConnection();
    // False when a piece could not go out whole within the send bound.
    bool sendFrame(const QByteArray &frame);
    bool awaitAcknowledgement(int minimumReply, int tries, int receiveSize, bool &stopped);
    // One poll: stop check, pause, interface events, one receive. -2 when a stop was requested.
    int poll(int socket, char *into, int size, int pauseMs, int receiveWaitMs);
    // Connects a query connection when needed and sends the question (the sync header).
    bool ask(Connection &connection, Kind kind);
    // Query polls until a receive brings anything; the last receive's count, or -2 at a stop.
    int pollForAny(int socket, char *into, int size);
    void postClientMessage(const QString &text);

    MessageCallback m_callback;
    std::shared_ptr<Sleeper> m_sleeper = std::make_shared<ThreadSleeper>();
    SettingsSource m_settings = [] { return Settings::instance().values(); };
    int m_receiveWaitMs = 100;

    QString m_address;
    int m_port = 0;
    int m_sendTimeoutMs = 0;
    QByteArray m_number;
    quint16 m_transaction = 0;
    Connection m_command;
    Connection m_status;
    Connection m_result;
    TaskParameters m_parameters;
    QByteArray m_packet;
    QByteArray m_reply;
    int m_lastSocketError = 0;
    bool m_lastQueryAnswered = false;
};
