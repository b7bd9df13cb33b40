#pragma once

class CommandLine;

// "status" and "resend-missing": the fleet at a glance, and resending exactly what is missing.
class FleetCommands final
{
public:
    // Signs in and prints the fleet's status rows. Exit status 0 when every display is consistent
    // or in its off-time, 1 when something waits, 2 when something is missing or a display is
    // offline in its on-time, 3 when the database or the gateway cannot be asked.
    static int status(const CommandLine &line);
    // "补发缺失" for the targets of "send"; then waits for the results as "send" does.
    static int resendMissing(const CommandLine &line);

    static constexpr int kCannotAsk = 3;
};
