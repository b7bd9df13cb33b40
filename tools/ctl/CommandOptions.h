#pragma once

#include <QString>

class CommandLine;

// The options each marqueelinkctl command takes: exactly its own, plus "--user" and
// "--password-file" when it signs in. Anything else is a usage error.
namespace CommandOptions {

// Why the call is refused before it runs (unreadable options, or options its command does not
// take); empty when it may run. Words that name no command are left to the caller's usage.
QString refusal(const CommandLine &line);

} // namespace CommandOptions
