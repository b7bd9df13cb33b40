/*
 * Turns the simulator's command line into SimulatorOptions. OptionSet describes each option once,
 * so parse and helpText build the same QCommandLineParser. parse checks the port and bind address,
 * joins the --online numbers with the demo fleet's when --demo is set, and maps --fault text to
 * the Fault enum through kFaults or the slow-ack prefix. helpText appends the --help and --version
 * lines itself because OptionSet never adds them to the parser.
 */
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

// parseFault and faultModes both walk this table, so a mode added here is accepted and listed in
// the help at once; SlowAck is absent because its text carries a number.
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

// Prefix of the one mode with an argument: "slow-ack:250" sets SlowAck with slowAckMs 250.
constexpr const char *kSlowAck = "slow-ack:";

// Every mode --fault takes, for the help text.
QString faultModes()
{
    QStringList modes;
    for (const FaultName &entry : kFaults)
        modes << QString::fromLatin1(entry.name);
    modes << QString::fromLatin1(kSlowAck) + QStringLiteral("MS");
    return modes.join(QStringLiteral(", "));
}

// Returns false for unknown text. For the slow-ack prefix it sets the fault even when the number
// is bad, but "slow-ack:" or "slow-ack:-5" still return false, so parse rejects the line.
bool parseFault(const QString &text, SimulatorOptions &options)
{
    if (text.startsWith(QLatin1String(kSlowAck))) {
        bool ok = false;
        options.slowAckMs = text.mid(static_cast<qsizetype>(qstrlen(kSlowAck))).toInt(&ok);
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

// The simulator's options, described once for parsing and for the help text.
struct OptionSet
{
    // Defaults come from a default-constructed SimulatorOptions, so the help shows the same port
    // and address the struct starts with.
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Command port P; status P+1, result P+2."),
                            QStringLiteral("P"), QString::number(SimulatorOptions().port)};
    QCommandLineOption bind{QStringLiteral("bind"), QStringLiteral("Address to listen on."), QStringLiteral("ADDR"),
                            SimulatorOptions().bindAddress};
    QCommandLineOption online{QStringLiteral("online"), QStringLiteral("Numbers reported online."),
                              QStringLiteral("N1,N2,...")};
    QCommandLineOption demo{QStringLiteral("demo"), QStringLiteral("The demo displays are online too.")};
    QCommandLineOption log{QStringLiteral("log"), QStringLiteral("One JSON line per frame received."),
                           QStringLiteral("FILE")};
    QCommandLineOption state{QStringLiteral("state-dir"),
                             QStringLiteral("Display state as JSON and current page as PNG."), QStringLiteral("DIR")};
    QCommandLineOption fault{QStringLiteral("fault"), QStringLiteral("Fault to play: ") + faultModes() + u'.',
                             QStringLiteral("MODE")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(QStringLiteral("Gateway simulator: command, status and result ports"));
        parser.addOptions({port, bind, online, demo, log, state, fault});
    }
};

} // namespace

QString SimulatorOptions::helpText()
{
    QCommandLineParser parser;
    OptionSet().addTo(parser);
    return parser.helpText()
        + QStringLiteral("  --help, -h             Displays this help.\n"
                         "  --version              Displays the version.\n");
}

bool SimulatorOptions::parse(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    const OptionSet options;
    options.addTo(parser);
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    bool ok = false;
    port = parser.value(options.port).toInt(&ok);
    // The result server listens on port + 2, so 65533 is the highest port that keeps it at or
    // below 65535.
    if (!ok || port < 1 || port > 65533) {
        error = QStringLiteral("--port must be a number from 1 to 65533");
        return false;
    }
    bindAddress = parser.value(options.bind);
    // Only a literal IP parses to a non-null QHostAddress; a host name such as "localhost" is
    // rejected.
    if (QHostAddress(bindAddress).isNull()) {
        error = QStringLiteral("--bind must be an IP address");
        return false;
    }
    // SkipEmptyParts drops blanks, so "7,,9" yields two numbers; the demo numbers are appended
    // after and are not checked against duplicates.
    if (parser.isSet(options.online))
        online = parser.value(options.online).split(u',', Qt::SkipEmptyParts);
    if (parser.isSet(options.demo))
        online += DemoFleet::onlineNumbers();
    logFile = parser.value(options.log);
    stateDir = parser.value(options.state);
    // Without --fault the fault stays None.
    if (parser.isSet(options.fault) && !parseFault(parser.value(options.fault), *this)) {
        error = QStringLiteral("unknown --fault: ") + parser.value(options.fault);
        return false;
    }
    return true;
}
