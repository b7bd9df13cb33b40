#pragma once

#include "common/Settings.h"
#include "transmission/sending/SendServices.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/sending/StatusRefresh.h"

#include <QObject>
#include <QTimer>

#include <functional>

// The sending service behind "marqueelinkctl serve": a send thread for every queue with waiting
// rows, looked for again at each wake-up (a change the database announced, or the poll that also
// catches an announcement that was lost), and the receive results asked of the gateway at an
// interval. Runs on the thread of its event loop; the exit is stop().
class SendService final : public QObject
{
    Q_OBJECT

public:
    using Log = std::function<void(const QString &line)>;
    using SettingsSource = std::function<SettingsValues()>;

    SendService(SendServices services, Log log, SettingsSource settings);
    ~SendService() override;

    // Starts the queues with waiting rows, the poll (ServePollMS) and the result refresh (ServeResultSeconds).
    void start();
    // A change was announced: the waiting queues are looked for on the next turn of the event loop,
    // once for a burst of announcements.
    void wake();
    // Every thread is asked to end and waited for; each saves what it has acknowledged first.
    void stop();

private:
    void startWaitingQueues();
    void refreshResults();

    Log m_log;
    SettingsSource m_settings;
    SendThreadPool m_pool;
    bool m_busy = false;
    StatusRefresh m_refresh;
    QTimer m_poll;
    QTimer m_wake;
    QTimer m_results;
};
