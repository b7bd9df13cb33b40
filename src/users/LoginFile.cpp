#include "users/LoginFile.h"

#include "common/AppError.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kOthersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                   | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                   | QFileDevice::WriteOther | QFileDevice::ExeOther;

void checkAccess(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw AppError(QStringLiteral("登录文件%1不存在或不是普通文件").arg(path));
    if (info.ownerId() != geteuid())
        throw AppError(QStringLiteral("登录文件%1不属于当前用户").arg(path));
    if (info.permissions() & kOthersAccess)
        throw AppError(QStringLiteral("登录文件%1只能由所有者读写（chmod 600）").arg(path));
}

} // namespace

LoginFile::Credentials LoginFile::read(const QString &path)
{
    checkAccess(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(QStringLiteral("无法读取登录文件%1：%2").arg(path, file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Sign-in trims what it is given, as the login window does.
    Credentials credentials{lines.value(0).trimmed(), lines.value(1).trimmed()};
    if (credentials.name.isEmpty())
        throw AppError(QStringLiteral("登录文件%1的第一行应为用户名").arg(path));
    return credentials;
}
