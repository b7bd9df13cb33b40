/*
 * Builds paths inside the program folder that InstallLayout chooses, looking it up again on every
 * call.
 */
#include "common/ProgramFolder.h"

#include "common/InstallLayout.h"

#include <QDir>

namespace ProgramFolder {

QString path()
{
    return InstallLayout::current().programFolder;
}

QString filePath(const QString &name)
{
    return QDir(path()).filePath(name);
}

QString tempFolder()
{
    const QString folder = filePath(QStringLiteral("Temp"));
    // mkpath also succeeds when Temp already exists.
    if (!QDir().mkpath(folder))
        return {};
    return folder;
}

} // namespace ProgramFolder
