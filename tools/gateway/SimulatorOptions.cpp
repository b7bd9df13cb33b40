#include "SimulatorOptions.h"

#include "DemoFleet.h"

#include <QCommandLineParser>
#include <QHostAddress>

namespace {

struct FaultName
{
    const char *name;
    SimulatorOptions::Fault fault;
};

constexpr FaultName kFaults[] = {
    {"refuse", SimulatorOptions::Fault::Refuse},
    {"silent", SimulatorOptions::Fault::Silent},
    {"close-mid-frame", SimulatorOptions::Fault::CloseMidFrame},
    {"bad-ack", SimulatorOptions::Fault::BadAck},
    {"garbage-online", SimulatorOptions::Fault::GarbageOnline},
    {"full-online", SimulatorOptions::Fault::FullOnline},
    {"oversized-results", SimulatorOptions::Fault::OversizedResults},
    {"partial-results", SimulatorOptions::Fault::PartialResults},
};

bool parseFault(const QString &text, SimulatorOptions &options)
{
    if (text.startsWith(QLatin1String("slow-ack:"))) {
        bool ok = false;
        options.slowAckMs = text.mid(9).toInt(&ok);
        options.fault = SimulatorOptions::Fault::SlowAck;
        return ok && options.slowAckMs >= 0;
    }
    for (const FaultName &entry : kFaults) {
        if (text == QLatin1String(entry.name)) {
            options.fault = entry.fault;
            return true;
        }
    }
    return false;
}

} // namespace

bool SimulatorOptions::parse(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gateway simulator: command, status and result ports"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Command port P; status P+1, result P+2."),
                                        QStringLiteral("P"), QString::number(port));
    const QCommandLineOption bindOption(QStringLiteral("bind"), QStringLiteral("Address to listen on."),
                                        QStringLiteral("ADDR"), bindAddress);
    const QCommandLineOption onlineOption(QStringLiteral("online"), QStringLiteral("Numbers reported online."),
                                          QStringLiteral("N1,N2,..."));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("The demo displays are online too."));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("One JSON line per frame received."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption stateOption(QStringLiteral("state-dir"),
                                         QStringLiteral("Display state as JSON and current page as PNG."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption faultOption(QStringLiteral("fault"), QStringLiteral("Fault to play."), QStringLiteral("MODE"));
    parser.addOptions({portOption, bindOption, onlineOption, demoOption, logOption, stateOption, faultOption});
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    bool ok = false;
    port = parser.value(portOption).toInt(&ok);
    if (!ok || port < 1 || port > 65533) {
        error = QStringLiteral("--port must be a number from 1 to 65533");
        return false;
    }
    bindAddress = parser.value(bindOption);
    if (QHostAddress(bindAddress).isNull()) {
        error = QStringLiteral("--bind must be an IP address");
        return false;
    }
    if (parser.isSet(onlineOption))
        online = parser.value(onlineOption).split(u',', Qt::SkipEmptyParts);
    if (parser.isSet(demoOption))
        online += DemoFleet::onlineNumbers();
    logFile = parser.value(logOption);
    stateDir = parser.value(stateOption);
    if (parser.isSet(faultOption) && !parseFault(parser.value(faultOption), *this)) {
        error = QStringLiteral("unknown --fault: ") + parser.value(faultOption);
        return false;
    }
    return true;
}
