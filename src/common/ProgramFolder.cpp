#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

QString path()
{
    const QString home = qEnvironmentVariable("MARQUEELINK_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString filePath(const QString &name)
{
    return QDir(path()).filePath(name);
}

QString tempFolder()
{
    const QString folder = filePath(QStringLiteral("Temp"));
    if (!QDir().mkpath(folder))
        return {};
    return folder;
}

} // namespace ProgramFolder
