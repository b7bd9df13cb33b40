#pragma once

#include "transmission/sending/TaskQueues.h"

#include <functional>

// The queues of a console that only produces (ProduceOnly=1): its rows wait in the database for
// the sending service (marqueelinkctl serve), which finds them by itself, so no thread starts here.
class ServiceQueues final : public TaskQueues
{
public:
    using Log = std::function<void(const QString &line)>;

    explicit ServiceQueues(Log addLogLine);

    int QueueThreadFor(int displayId, const QString &displayName) override;
    // Tells the operator once per command who sends the rows.
    void StartMarkedQueues() override;

private:
    Log m_addLogLine;
    int m_marked = 0;
};
