#include "data/DatabaseTarget.h"

#include "common/ProgramFolder.h"

QString DatabaseTarget::sqliteFile() const
{
    if (url.startsWith(QLatin1String("sqlite:")))
        return url.mid(7);
    return ProgramFolder::filePath(QStringLiteral("marqueelink.db"));
}
