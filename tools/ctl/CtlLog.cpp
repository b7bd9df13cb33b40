/*
 * Hands out log-line callbacks that write to one lazily opened rotating file, optionally echoing
 * each line to a stream. Stream writes from every thread share one mutex, so each line is written
 * and flushed whole.
 */
#include "CtlLog.h"

#include "common/ProgramFolder.h"
#include "common/RotatingLogFile.h"

#include <mutex>

namespace {

std::mutex &streamMutex()
{
    static std::mutex mutex;
    return mutex;
}

void writeLine(std::FILE *stream, const QString &line)
{
    // One mutex for every stream, so echoes to stdout and stderr from different threads never
    // interleave mid-line.
    const std::lock_guard lock(streamMutex());
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

RotatingLogFile &CtlLog::file()
{
    // A function-local static, so it is created on the first write; its own write problems go to
    // stderr through writeLine.
    static RotatingLogFile log(ProgramFolder::filePath(QStringLiteral("marqueelinkctl.log")),
                               RotatingLogFile::limitsFromSettings(),
                               [](const QString &problem) { writeLine(stderr, problem); });
    return log;
}

CtlLog::Line CtlLog::toFile()
{
    return [](const QString &line) { file().write(line); };
}

CtlLog::Line CtlLog::toFileAnd(std::FILE *echo)
{
    return [echo](const QString &line) {
        file().write(line);
        writeLine(echo, line);
    };
}

void CtlLog::reopen()
{
    file().reopen();
}
