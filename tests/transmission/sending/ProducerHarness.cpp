/*
 * Wires a SendThreadPool and a TaskProducer over the test's settings, log and fake display tree,
 * with every UI callback replaced by a recorder. Confirmations are stored with their captions and
 * display names and answered from confirmAnswer and confirmReply. Log lines go to log, grid
 * refreshes and update toggles to gridEvents, and progress reports to progress.
 */
#include "ProducerHarness.h"

#include <QTcpServer>

// Members initialise in declaration order: settings, then pool, then producer. The settings
// lambdas read the member on each call, so a test may change settings after construction.
ProducerHarness::ProducerHarness(int port)
    : settings(settingsFor(port))
    , pool(
          services(), [this](const QString &line) { log.add(line); }, [this] { return settings; })
    , producer(pool, tree,
               {[this](const SendConfirmation &confirmation) {
                    confirmCaptions.append(confirmation.caption);
                    confirmNames.append(confirmation.lines);
                    confirmations.push_back(confirmation);
                    return confirmAnswer ? confirmReply : SendConfirmation::Answer::Cancel;
                },
                [this](const QString &line) { log.add(line); }, [this](const QString &line) { log.add(line); },
                [this] {
                    ++gridRefreshes;
                    gridEvents.append(QStringLiteral("refresh"));
                },
                [] {},
                [this](qint64 done, qint64 total) { progress.append(QStringLiteral("%1/%2").arg(done).arg(total)); },
                [this](bool enabled) {
                    gridEvents.append(enabled ? QStringLiteral("updates on") : QStringLiteral("updates off"));
                },
                [this] { return settings; }})
{
}

// Port 0 lets the system pick a free loopback port, which is closed again so that connections to
// it are refused.
int ProducerHarness::closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const int port = server.serverPort();
    server.close();
    return port;
}
