#pragma once

#include "common/Settings.h"
#include "transmission/protocol/ThreadSleeper.h"
#include "transmission/tasks/Queues.h"
#include "transmission/sending/SendServices.h"
#include "transmission/sending/TaskQueues.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TSendThread;

// The main window's send-thread slots: one thread per queue (Queues::of a display), created
// on demand, woken by the producers, stopped by the operator and ended at exit. Used from the
// interface thread only.
class SendThreadPool final : public TaskQueues
{
public:
    static constexpr int kSlots = Queues::kCount;
    using Log = std::function<void(const QString &line)>;
    using SettingsSource = std::function<SettingsValues()>;

    SendThreadPool(SendServices services, Log addLogLine, SettingsSource settings = defaultSettings);
    ~SendThreadPool() override;
    SendThreadPool(const SendThreadPool &) = delete;
    SendThreadPool &operator=(const SendThreadPool &) = delete;

    // The pauses of the threads created from now on and of their gateway clients.
    void setSleeper(std::shared_ptr<Sleeper> sleeper) { m_sleeper = std::move(sleeper); }

    // The slot of the display's queue thread, put on the start list. A missing thread, or one
    // that could not open its connection, is created and started without waiting for it to open.
    int QueueThreadFor(int displayId, const QString &displayName) override;
    // Wakes every thread on the start list and empties it.
    void StartMarkedQueues() override;
    // "停止发送任务": every thread stops before its next row and sleeps until woken again.
    void StopAll();
    // Exit: every thread is asked to end, woken and waited for.
    void TerminateAll();

    // Whether the display's queue has a thread that did not fail to open its connection, that is
    // whether its rows will be sent.
    bool serves(int displayId) const;
    int count() const { return m_count; }
    // The thread in a used slot, for tests and the exit sequence.
    TSendThread *thread(int slot) const;
    const QStringList &startList() const { return m_startList; }
    // The settings the threads work with.
    SettingsValues settings() const { return m_settings(); }

private:
    static SettingsValues defaultSettings();
    // The used slot of the queue's thread, or -1.
    int slotOf(int queue) const;

    SendServices m_services;
    Log m_addLogLine;
    SettingsSource m_settings;
    std::shared_ptr<Sleeper> m_sleeper = std::make_shared<ThreadSleeper>();
    std::array<std::unique_ptr<TSendThread>, kSlots> m_threads;
    int m_count = 0;
    QStringList m_startList;
};
