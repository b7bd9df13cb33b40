#pragma once

#include "transmission/sending/GatewayQuestion.h"

#include <memory>

class CommandLine;
class QDeadlineTimer;
class SendThreadLock;
class TargetSelection;

// "send ...", "online" and "results": the console's task commands and gateway questions.
class SendCommands final
{
public:
    // How a send command delivers: its own send threads, rows queued for serve (--queue, or always
    // with ProduceOnly=1), or a dry run that writes nothing.
    enum class Delivery { Send, Queue, DryRun };

    static int send(const CommandLine &line);
    static int online(const CommandLine &line);
    static int results(const CommandLine &line);

    // After sign-in, which read the settings; throws UsageError for options that do not fit together.
    static Delivery deliveryOf(const CommandLine &line);
    // The send lock for a run that sends itself, none otherwise; throws AppError when another
    // sender holds it.
    static std::unique_ptr<SendThreadLock> lockFor(Delivery delivery);
    // Marks the online displays among the targets and, unless a dry run, records them as seen;
    // throws AppError when the gateway gave no answer before the deadline.
    static void refreshOnline(TargetSelection &targets, const QDeadlineTimer &deadline, int timeoutSeconds,
                              Delivery delivery);
    // The question to the gateway, cut short once the deadline passed.
    static GatewayQuestion gatewayQuestion(const QDeadlineTimer &deadline);
    static int timeoutOption(const CommandLine &line);
};
