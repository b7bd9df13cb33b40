#pragma once

#include <QString>
#include <QStringList>

// What the gateway simulator was asked to do: where to listen, which displays are online, where to
// log and keep state, and which fault to play.
struct SimulatorOptions final
{
    enum class Fault {
        None,
        Refuse,
        Silent,
        CloseMidFrame,
        BadAck,
        SlowAck,
        GarbageOnline,
        FullOnline,
        OversizedResults,
        PartialResults,
    };

    int port = 15065;
    QString bindAddress = QStringLiteral("127.0.0.1");
    QStringList online;
    QString logFile;
    QString stateDir;
    Fault fault = Fault::None;
    int slowAckMs = 0;

    // The usage text of the simulator's command line.
    static QString helpText();

    // Parses the command line (program name first); on failure returns false with a message.
    bool parse(const QStringList &arguments, QString &error);
};
