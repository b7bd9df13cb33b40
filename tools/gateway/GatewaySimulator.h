#pragma once

#include "FrameDecoder.h"
#include "SimulatorOptions.h"
#include "VirtualDisplay.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <map>
#include <memory>

class QTcpSocket;

// The simulated gateway: accepts frames on the command port and acknowledges them, answers the online
// question on port + 1 and the receive-result question on port + 2, keeps a virtual display per number,
// and plays the fault it was asked for.
class GatewaySimulator final : public QObject
{
    Q_OBJECT

public:
    explicit GatewaySimulator(SimulatorOptions options, QObject *parent = nullptr);
    ~GatewaySimulator() override;

    // Opens the log and listens on the three ports; false with a message when that fails.
    bool start(QString &error);

private:
    void acceptCommand();
    void acceptQuery(QTcpServer &server, bool onlineQuestion);
    void readCommand(QTcpSocket *socket);
    void handleFrame(QTcpSocket *socket, const ReceivedFrame &frame);
    void acknowledge(QTcpSocket *socket, const QByteArray &reply);
    void answerQuery(QTcpSocket *socket, bool onlineQuestion);
    QByteArray onlineReply() const;
    QByteArray resultReply() const;
    void logFrame(const ReceivedFrame &frame);
    void saveState(const QString &number, const VirtualDisplay &display);

    SimulatorOptions m_options;
    QTcpServer m_commandServer;
    QTcpServer m_statusServer;
    QTcpServer m_resultServer;
    QFile m_log;
    QHash<QTcpSocket *, std::shared_ptr<FrameDecoder>> m_decoders;
    std::map<QString, VirtualDisplay> m_displays;
    QList<quint16> m_received;
};
