/*
 * Decides where the program folder and the settings file are. MARQUEELINK_HOME wins; otherwise an
 * existing <prefix>/share/marqueelink beside a folder named bin selects the per-user folders;
 * otherwise the executable's folder is used with the working directory's settings file. The
 * executable folder can be replaced for the whole process, and createUserFolders sets up the
 * per-user layout that current() then returns.
 */
#include "common/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kName = QStringLiteral("marqueelink");
const QString kSettingsFileName = QStringLiteral("marqueelink.ini");

QString userFolder(QStandardPaths::StandardLocation location)
{
    return QDir(QStandardPaths::writableLocation(location)).filePath(kName);
}

// Shared by every call in the process; empty means no replacement.
QString &replacedExecutableFolder()
{
    static QString folder;
    return folder;
}

} // namespace

namespace InstallLayout {

QString dataFolderBeside(const QString &executableFolder)
{
    const QDir bin(executableFolder);
    // The folder must be named exactly "bin"; for /opt/x/bin, /opt/x/share/marqueelink must exist
    // as a folder.
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    const QString data = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/") + kName));
    return QFileInfo(data).isDir() ? data : QString();
}

Folders foldersFor(const QString &executableFolder)
{
    const QString home = qEnvironmentVariable("MARQUEELINK_HOME");
    // Taken from the current directory at the moment of each call.
    const QString workingSettings = QDir::current().filePath(kSettingsFileName);
    if (!home.isEmpty())
        return {QDir(home).absolutePath(), workingSettings, false};
    if (dataFolderBeside(executableFolder).isEmpty())
        return {executableFolder, workingSettings, false};
    return {userFolder(QStandardPaths::GenericDataLocation),
            QDir(userFolder(QStandardPaths::GenericConfigLocation)).filePath(kSettingsFileName), true};
}

QString executableFolder()
{
    if (!replacedExecutableFolder().isEmpty())
        return replacedExecutableFolder();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication, the folder comes from the Linux /proc link to the running
    // executable.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void replaceExecutableFolder(const QString &folder)
{
    replacedExecutableFolder() = folder;
}

Folders current()
{
    return foldersFor(executableFolder());
}

QString createUserFolders()
{
    const Folders folders = current();
    if (!folders.perUser)
        return {};
    // mkpath also succeeds for a folder that already exists.
    for (const QString &folder : {folders.programFolder, QFileInfo(folders.settingsFile).path()})
        if (!QDir().mkpath(folder))
            return QStringLiteral("无法创建文件夹：%1").arg(folder);
    // The installed settings file lists the keys an operator is most likely to change.
    const QString shipped = QDir(dataFolderBeside(executableFolder())).filePath(kSettingsFileName);
    // An existing settings file is never overwritten; the copy fails when the shipped file is
    // absent.
    if (!QFileInfo::exists(folders.settingsFile) && !QFile::copy(shipped, folders.settingsFile))
        return QStringLiteral("无法创建设置文件：%1").arg(folders.settingsFile);
    return {};
}

} // namespace InstallLayout
