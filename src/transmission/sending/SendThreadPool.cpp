#include "transmission/sending/SendThreadPool.h"

#include "transmission/tasks/Queues.h"
#include "transmission/sending/TSendThread.h"

SendThreadPool::SendThreadPool(SendServices services, Log addLogLine, SettingsSource settings)
    : m_services(std::move(services))
    , m_addLogLine(std::move(addLogLine))
    , m_settings(std::move(settings))
{
}

SendThreadPool::~SendThreadPool()
{
    TerminateAll();
}

SettingsValues SendThreadPool::defaultSettings()
{
    return Settings::instance().values();
}

int SendThreadPool::QueueThreadFor(int displayId, const QString &displayName)
{
    const SettingsValues settings = m_settings();
    const int queue = Queues::of(displayId, settings.threadSendCount);
    int slot = slotOf(queue);
    // There are as many slots as queue numbers, so a missing thread always finds a free slot.
    if (slot < 0)
        slot = m_count++;
    // The thread opens its connection on its own: the producer does not wait for it. A thread
    // that could not open it has ended and is tried again with the queue's next task.
    if (!m_threads[slot] || m_threads[slot]->failedToOpen()) {
        m_threads[slot] = std::make_unique<TSendThread>(queue, displayName, m_settings, m_services, m_sleeper);
        m_threads[slot]->start();
    }
    m_startList.append(QString::number(slot));
    return slot;
}

int SendThreadPool::slotOf(int queue) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_threads[i]->queueNumber() == queue)
            return i;
    }
    return -1;
}

bool SendThreadPool::serves(int displayId) const
{
    const int slot = slotOf(Queues::of(displayId, m_settings().threadSendCount));
    return slot >= 0 && !m_threads[slot]->failedToOpen();
}

void SendThreadPool::StartMarkedQueues()
{
    for (const QString &entry : std::as_const(m_startList)) {
        const int slot = entry.toInt();
        if (slot < 0 || slot >= m_count)
            continue;
        if (m_threads[slot]->wake())
            m_addLogLine(QStringLiteral("队列[%1]:启动发送任务成功").arg(slot));
    }
    m_startList.clear();
}

void SendThreadPool::StopAll()
{
    for (int i = 0; i < m_count; ++i)
        m_threads[i]->requestStop();
}

void SendThreadPool::TerminateAll()
{
    for (int i = 0; i < m_count; ++i)
        m_threads[i]->requestTerminate();
    for (int i = 0; i < m_count; ++i)
        m_threads[i]->wait();
}

TSendThread *SendThreadPool::thread(int slot) const
{
    return slot >= 0 && slot < m_count ? m_threads[slot].get() : nullptr;
}
