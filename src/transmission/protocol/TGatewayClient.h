#pragma once

#include "transmission/protocol/Sleeper.h"
#include "transmission/protocol/TaskParameters.h"

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The client of the gateway server: submits one framed command or program packet at a time on the
// command port and asks the status and result ports which displays are online and which transactions
// they have received. Used by one thread; every wait is bounded and ends at the shutdown flag.
class TGatewayClient final
{
public:
    using MessageCallback = std::function<void(TGatewayClient *sender, const QString &text, int level)>;
    using Clock = std::function<QDateTime()>;

    static constexpr int kOnlineRoom = 1560;      // bytes of online numbers kept: 141 numbers
    static constexpr int kReceivedRoom = 3071;    // transaction numbers kept
    static constexpr int kQueryTries = 5;

    // The time-out is accepted as the send threads and queries hand it in; it has no effect.
    explicit TGatewayClient(int timeoutMs = 0);
    ~TGatewayClient();
    TGatewayClient(const TGatewayClient &) = delete;
    TGatewayClient &operator=(const TGatewayClient &) = delete;

    void setMessageCallback(MessageCallback callback) { m_callback = std::move(callback); }
    // Pause before each poll (SendWaitMS).
    void setSendWaitMs(int milliseconds) { m_sendWaitMs = milliseconds; }
    // Longest wait of one receive on the command connection after the pause.
    void setReceiveWaitMs(int milliseconds) { m_receiveWaitMs = milliseconds; }
    // Longest wait for a connect; 0 leaves it to the system.
    void setConnectWaitMs(int milliseconds) { m_connectWaitMs = milliseconds; }
    void setSleeper(std::shared_ptr<Sleeper> sleeper) { m_sleeper = std::move(sleeper); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    bool SetServer(const QString &address, int port, int sendTimeoutMs);
    bool SetTarget(const QByteArray &number, int unused, quint16 transaction);
    void ResetTaskParameters();

    bool ConnectCommand();
    bool ConnectStatus();
    bool ConnectResult();

    // Frames the first length bytes of the packet buffer, sends it and polls for the acknowledgement;
    // false only when the shutdown flag ended it.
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
    void sendFrame(const QByteArray &frame);
    bool awaitAcknowledgement(int minimumReply, int tries, int receiveSize, bool &stopped);
    // One poll: shutdown check, pause, interface events, one receive. -2 when the shutdown flag is set.
    int poll(int socket, char *into, int size, int pauseMs, int receiveWaitMs);
    void postClientMessage(const QString &text);

    MessageCallback m_callback;
    std::shared_ptr<Sleeper> m_sleeper = std::make_shared<ThreadSleeper>();
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
    int m_sendWaitMs = 1000;
    int m_receiveWaitMs = 100;
    int m_connectWaitMs = 0;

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
};
