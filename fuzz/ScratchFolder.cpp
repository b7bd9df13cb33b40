#include "ScratchFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ScratchFolder {

namespace {

// In memory when the system has a memory file system: the settings writer syncs every file it
// writes to the disk, and on a busy disk each input waited for it (about 9 times slower).
QString folderTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString parent = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return QDir(parent).filePath(QStringLiteral("marqueelink-fuzz-XXXXXX"));
}

} // namespace

QString path()
{
    static const QTemporaryDir folder(folderTemplate());
    return folder.path();
}

} // namespace ScratchFolder
