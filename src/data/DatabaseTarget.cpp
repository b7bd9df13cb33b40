/*
 * Works out, from the address, which SQLite file or which send lock file applies, what may be
 * shown of the address, and which password is used.
 */
#include "data/DatabaseTarget.h"

#include "common/ProgramFolder.h"

#include <QFileInfo>
#include <QUrl>

QString DatabaseTarget::sqliteFile() const
{
    // Seven characters is the length of "sqlite:", so "sqlite:/srv/x.db" gives "/srv/x.db".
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
    // The canonical path is empty while the file does not exist yet; the absolute path is used
    // instead.
    return (canonical.isEmpty() ? file.absoluteFilePath() : canonical) + QStringLiteral("-send.lock");
}

QString DatabaseTarget::displayUrl() const
{
    if (url.trimmed().isEmpty())
        return sqliteFile();
    if (isSqlite())
        return url;
    QUrl shown(url.trimmed());
    // Only a password actually present is masked; the user, host and path stay visible.
    if (!shown.password().isEmpty())
        shown.setPassword(QStringLiteral("******"));
    return shown.toString();
}

QString DatabaseTarget::effectivePassword() const
{
    // An address without a password yields an empty string, so the field is used.
    const QString own = QUrl(url.trimmed()).password();
    return own.isEmpty() ? password : own;
}
