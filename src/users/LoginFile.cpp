#include "users/LoginFile.h"

#include "common/AppError.h"
#include "common/PasswordFile.h"

#include <QStringList>

LoginFile::Credentials LoginFile::read(const QString &path)
{
    const QString kind = QStringLiteral("登录文件");
    const QStringList lines = QString::fromUtf8(PasswordFile::readOwnerOnly(path, kind)).split(QLatin1Char('\n'));
    // Sign-in trims what it is given, as the login window does.
    Credentials credentials{lines.value(0).trimmed(), lines.value(1).trimmed()};
    if (credentials.name.isEmpty())
        throw AppError(QStringLiteral("%1 %2 的第一行应为用户名").arg(kind, path));
    return credentials;
}
