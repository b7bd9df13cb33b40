#pragma once

struct SettingsValues;

// The limits every PostgreSQL connection of the process opens with, from now on.
struct ConnectionLimits
{
    // The server ends a statement that runs longer; the client gives up on one whose answer has
    // not come ConnectionWatch::kNetworkGrace later.
    int statementTimeoutMs = 60000;
    // How long a statement waits for another connection's lock.
    int lockTimeoutMs = 10000;
    // How long a session may stay idle inside a transaction, or holding display claims at all,
    // before the server ends it, its locks and claims with it (ClaimReleaseSeconds).
    int claimReleaseSeconds = 60;

    // The limits the settings ask for.
    static ConnectionLimits of(const SettingsValues &settings);
    static void configure(const ConnectionLimits &limits);
    static ConnectionLimits current();
};
