#pragma once

// A restart the connection settings ask for: requested while the console runs and carried out by
// main() once the console has ended and let go of its single-instance lock, which a new console
// started earlier would find taken.
namespace ConsoleRestart {

void request();
bool requested();
// Forgets a request (tests).
void clear();
// Replaces this process by a fresh start of the same program with the same arguments. Returns only
// when that failed, after saying so on standard error.
void replaceProcess(char **argv);

} // namespace ConsoleRestart
