/*
 * Recognises the help and version options, looking only at the first argument after the program
 * name.
 */
#include "common/StandardOptions.h"

#include "common/Version.h"

namespace StandardOptions {

std::optional<QString> answer(const QStringList &arguments, const QString &program, const QString &usage)
{
    // value(1) gives an empty string when there is no argument, so a bare program name yields
    // nothing.
    const QString first = arguments.value(1);
    if (first == QLatin1String("--version"))
        return program + QLatin1Char(' ') + QStringLiteral(MARQUEELINK_VERSION_TEXT) + QLatin1Char('\n');
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return usage;
    return std::nullopt;
}

std::optional<QString> answer(int argc, char **argv, const QString &program, const QString &usage)
{
    QStringList arguments;
    // Arguments are decoded with the local 8-bit encoding before the list form is consulted.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return answer(arguments, program, usage);
}

} // namespace StandardOptions
