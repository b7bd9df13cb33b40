#pragma once

#include "transmission/fleet/FleetStatus.h"
#include "transmission/sending/SendConfirmation.h"
#include "transmission/sending/TaskProducer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class SendThreadPool;
class TaskQueues;

// "补发缺失": queues exactly the missing items of the online displays among those given, never an
// item already confirmed or waiting. An equal row already in the task list is re-armed under a
// fresh number instead of being refused.
class MissingResend final
{
public:
    // The caption, one line per display naming what will be sent and the estimate; true to go ahead.
    using Confirm = std::function<bool(const SendConfirmation &confirmation)>;
    using Log = std::function<void(const QString &line)>;

    struct Queued
    {
        TaskProducer::Numbers numbers;
        std::vector<int> rearmedRids;
        int displayCount = 0;
    };

    static inline const QString kCaption = QStringLiteral("补发缺失");

    // The rows go to the queues, whose frames are estimated at the pacing given.
    MissingResend(TaskQueues &queues, SendEstimate::Pacing pacing, Confirm confirm, Log log);
    // The rows go to the send threads of the pool, paced as they are.
    MissingResend(SendThreadPool &pool, Confirm confirm, Log log);

    // Nothing when no online display misses anything or the operator declined. Throws DbError; the
    // command's rows are then all undone.
    std::optional<Queued> resend(const std::vector<FleetStatus::Display> &displays);

    // "名称：项目、项目" for each online display that misses something.
    static QStringList plan(const std::vector<FleetStatus::Display> &displays);

private:
    // The frames of the missing items of the online displays.
    static std::vector<SendEstimate::Frame> frames(const std::vector<FleetStatus::Display> &displays);

    TaskQueues &m_queues;
    SendEstimate::Pacing m_pacing;
    Confirm m_confirm;
    Log m_log;
};
