/*
 * Drives the service with three timers on its event loop. The poll and the zero-delay wake both
 * look for waiting queues and start their threads; the result timer refreshes receive results.
 * Each handler catches AppError and only logs it, so a failed round leaves the timers running. The
 * status refresh sends all its log, queue and panel text to the service log, and its busy flag is
 * m_busy.
 */
#include "transmission/sending/SendService.h"

#include "common/AppError.h"
#include "data/Database.h"
#include "transmission/sending/WaitingQueues.h"

#include <QCoreApplication>

SendService::SendService(SendServices services, Log log, SettingsSource settings)
    : m_log(std::move(log))
    , m_settings(std::move(settings))
    , m_pool(std::move(services), m_log, m_settings)
    , m_refresh({m_log, m_log, [this](int, const QString &text) { m_log(text); },
                 [] { QCoreApplication::processEvents(); }, [] {}, [this] { return m_busy; },
                 [this](bool busy) { m_busy = busy; }},
                m_settings)
{
    // Single-shot, so several wake() calls before the loop turns restart the same timer and cause
    // one look.
    m_wake.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &SendService::startWaitingQueues);
    connect(&m_wake, &QTimer::timeout, this, &SendService::startWaitingQueues);
    connect(&m_results, &QTimer::timeout, this, &SendService::refreshResults);
}

SendService::~SendService()
{
    stop();
}

void SendService::start()
{
    const SettingsValues settings = m_settings();
    m_poll.start(settings.servePollMs);
    // The setting is in seconds, so 30 becomes a 30000 ms interval.
    m_results.start(settings.serveResultSeconds * 1000);
    startWaitingQueues();
}

void SendService::wake()
{
    m_wake.start(0);
}

void SendService::stop()
{
    // The timers stop first, so none fires again after the threads have ended.
    m_poll.stop();
    m_wake.stop();
    m_results.stop();
    m_pool.TerminateAll();
}

void SendService::startWaitingQueues()
{
    // A database that cannot be reached now is tried again at the next wake-up or poll.
    try {
        // A fresh WaitingQueues each round takes the thread count from the current settings.
        WaitingQueues(m_pool, m_settings().threadSendCount).start(Database::local());
    } catch (const AppError &error) {
        m_log(error.message());
    }
}

void SendService::refreshResults()
{
    try {
        m_refresh.refreshSendResults();
    } catch (const AppError &error) {
        m_log(error.message());
    }
}
