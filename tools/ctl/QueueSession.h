#pragma once

#include "transmission/sending/SendConfirmation.h"
#include "transmission/sending/ServiceQueues.h"
#include "transmission/sending/TaskProducer.h"

class TargetSelection;

// A command-line send that ends with its rows committed, for the sending service (serve) to send:
// no send thread and no send lock, so it runs beside serve. As a dry run it shows the confirmation
// with its estimate, declines it and writes nothing at all, not even a log line.
class QueueSession final
{
public:
    enum class Mode { Queue, DryRun };

    QueueSession(TargetSelection &targets, Mode mode, bool verbose);

    TaskProducer &producer() { return m_producer; }
    ServiceQueues &queues() { return m_queues; }
    // The answer to a confirmation: a dry run prints it and cancels, a queueing run goes ahead.
    bool confirm(const SendConfirmation &confirmation);
    // The rows queued under the numbers, each with its display, and the estimate, on standard
    // output; nothing more for a dry run. Throws AppError when nothing was queued.
    int report(TaskProducer::Numbers numbers, bool json) const;

private:
    Mode m_mode;
    ServiceQueues m_queues;
    TaskProducer m_producer;
};
