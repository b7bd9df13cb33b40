#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// "--help" (or "-h") and "--version" as the first argument: every program of the system answers
// them on standard output and ends with status 0, before it looks at anything else.
namespace StandardOptions {

// The text to print when arguments (program name first) ask for help or the version; nothing
// otherwise. The version line is "<program> <major.minor.release.build>".
std::optional<QString> answer(const QStringList &arguments, const QString &program, const QString &usage);

// The same for main()'s own argument vector.
std::optional<QString> answer(int argc, char **argv, const QString &program, const QString &usage);

} // namespace StandardOptions
