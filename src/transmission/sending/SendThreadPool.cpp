#include "transmission/sending/SendThreadPool.h"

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

int SendThreadPool::queueNumber(int displayId, int threadSendCount)
{
    return displayId / (threadSendCount > 0 ? threadSendCount : 1);
}

int SendThreadPool::QueueThreadFor(int displayId, const QString &displayName)
{
    const SettingsValues settings = m_settings();
    const int queue = queueNumber(displayId, settings.threadSendCount);
    int slot = -1;
    for (int i = 0; i < m_count; ++i) {
        if (m_threads[i]->queueNumber() == queue) {
            slot = i;
            break;
        }
    }
    if (slot < 0 && m_count >= kSlots) {
        m_addLogLine(QStringLiteral("屏[%1]:发送队列已满(%2),队列:%3未启动")
                         .arg(displayName, QString::number(kSlots), QString::number(queue)));
    } else if (slot < 0) {
        auto thread = std::make_unique<TSendThread>(queue, m_settings, m_services, m_sleeper);
        if (thread->startWithConnection()) {
            m_threads[m_count] = std::move(thread);
            slot = m_count++;
        } else {
            m_addLogLine(QStringLiteral("屏[%1]:启动发送任务失败").arg(displayName));
        }
    }
    m_startList.append(QString::number(slot));
    return slot;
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
