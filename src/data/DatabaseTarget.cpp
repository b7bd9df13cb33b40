#include "data/DatabaseTarget.h"

#include "common/ProgramFolder.h"

#include <QFileInfo>

QString DatabaseTarget::sqliteFile() const
{
    if (url.startsWith(QLatin1String("sqlite:")))
        return url.mid(7);
    return ProgramFolder::filePath(QStringLiteral("marqueelink.db"));
}

QString DatabaseTarget::sendLockFile() const
{
    if (!isSqlite())
        return ProgramFolder::filePath(QStringLiteral("marqueelink-send.lock"));
    // One file however the database is named: relative or through a link.
    const QFileInfo file(sqliteFile());
    const QString canonical = file.canonicalFilePath();
    return (canonical.isEmpty() ? file.absoluteFilePath() : canonical) + QStringLiteral("-send.lock");
}
