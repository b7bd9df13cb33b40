#pragma once

#include "transmission/sending/GatewayQuestion.h"

class CommandLine;
class QDeadlineTimer;
class TargetSelection;

// "send ...", "online" and "results": the console's task commands and gateway questions.
class SendCommands final
{
public:
    static int send(const CommandLine &line);
    static int online(const CommandLine &line);
    static int results(const CommandLine &line);

    // Marks the online displays among the targets; throws AppError when the gateway gave no answer
    // before the deadline.
    static void refreshOnline(TargetSelection &targets, const QDeadlineTimer &deadline, int timeoutSeconds);
    // The question to the gateway, cut short once the deadline passed.
    static GatewayQuestion gatewayQuestion(const QDeadlineTimer &deadline);
    static int timeoutOption(const CommandLine &line);
};
