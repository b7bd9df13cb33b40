/*
 * Asks the gateway which displays are online and how many results arrived, then writes what it
 * learns to the database, status panels and log through the services it was given. BusyGuard holds
 * the shared busy flag for each refresh and clears it on any exit, an exception included.
 * refreshSendResults returns at once while the flag is set, so it never overlaps another refresh.
 * Each refresh logs a start line and, through a local destructor, a finish line however it ends.
 */
#include "transmission/sending/StatusRefresh.h"

#include "common/Clock.h"
#include "data/Database.h"
#include "common/TextFormat.h"
#include "transmission/tasks/DeliveryHistory.h"
#include "transmission/sending/GatewayQuestion.h"
#include "transmission/tasks/ReceiptStore.h"

namespace {

// Clears the busy flag however the refresh ends.
class BusyGuard final
{
public:
    explicit BusyGuard(const RefreshServices &services)
        : m_services(services)
    {
        m_services.setBusy(true);
    }
    ~BusyGuard() { m_services.setBusy(false); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    const RefreshServices &m_services;
};

} // namespace

StatusRefresh::StatusRefresh(RefreshServices services, SettingsSource settings)
    : m_services(std::move(services))
    , m_settings(std::move(settings))
{
}

void StatusRefresh::logMessages(const QStringList &messages) const
{
    for (const QString &message : messages)
        m_services.addLogLine(message);
}

void StatusRefresh::reportFailure(int failure, int panel) const
{
    // Zero means no failure; the panel is left as it is.
    if (failure == 0)
        return;
    const QString text = GatewayQuestion::failureText(failure);
    m_services.setStatusPanel(panel, text);
    // The log view keeps the cause beside the client's own lines.
    m_services.queueLogLine(text);
}

void StatusRefresh::refreshOnline(OnlinePictures &pictures)
{
    m_services.queueLogLine(QStringLiteral("正在刷新LED在线信息..."));
    struct Finish
    {
        const RefreshServices &services;
        ~Finish() { services.queueLogLine(QStringLiteral("完成刷新LED在线信息.")); }
    } finish{m_services};
    pictures.resetPicturesKeepingChecks();
    const BusyGuard busy(m_services);
    const GatewayQuestion::Online answer = GatewayQuestion(m_settings(), m_services.processEvents).askOnline();
    logMessages(answer.messages);
    for (const QString &number : answer.numbers) {
        // A nonempty number for which MarkDisplayOnline returns an empty text is written to the
        // log.
        if (pictures.MarkDisplayOnline(number).isEmpty() && !number.isEmpty())
            m_services.queueLogLine(number);
    }
    // One timestamp is taken for every number of this answer.
    const QString now = TextFormat::dateTime(Clock::now());
    for (const QString &number : answer.numbers)
        DeliveryHistory::seenOnline(Database::local(), number, now);
    m_services.setStatusPanel(2,
                              QStringLiteral("在线总数:%1  脱机总数:%2 (刷新时间):%3")
                                  .arg(pictures.onlineCount())
                                  .arg(pictures.offlineCount())
                                  .arg(Clock::now().toString(QStringLiteral(" hh:mm:ss"))));
    reportFailure(answer.failure, 2);
    pictures.repaint();
}

void StatusRefresh::refreshSendResults()
{
    // A skipped refresh is not queued; the next timer tick tries again.
    if (m_services.isBusy())
        return;
    const BusyGuard busy(m_services);
    m_services.queueLogLine(QStringLiteral("正在刷新LED接收信息..."));
    struct Finish
    {
        const RefreshServices &services;
        ~Finish() { services.queueLogLine(QStringLiteral("完成刷新接收结果.")); }
    } finish{m_services};
    const GatewayQuestion::Received answer = GatewayQuestion(m_settings(), m_services.processEvents).askReceived();
    logMessages(answer.messages);
    // Receipts are stored with the history length in days from the current settings.
    ReceiptStore::store(Database::local(), answer.numbers, Clock::now(), m_settings().deliveryHistoryDays);
    m_services.setStatusPanel(3,
                              QStringLiteral("接收总数:%1%2")
                                  .arg(answer.count)
                                  .arg(Clock::now().toString(QStringLiteral(" (刷新时间)hh:mm:ss"))));
    reportFailure(answer.failure, 3);
    // The task grid is refreshed only when at least one receipt was counted.
    if (answer.count >= 1)
        m_services.refreshTaskGrid();
}
