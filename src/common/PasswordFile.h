#pragma once

#include <QString>

// The operator's password for unattended runs, kept in a file rather than on a command line or in
// the environment, where other users of the machine could read it. The file must be a regular file
// owned by the running user that nobody else may read or write.
class PasswordFile final
{
public:
    // The first line of the file, without its line end. Throws AppError naming the file and what is
    // wrong with it when it is missing, not a regular file, owned by another user, open to the group
    // or to others, or not readable by its owner.
    static QString read(const QString &path);
    // The whole file, under the same checks; kind names the file in messages ("密码文件", "登录文件").
    static QByteArray readOwnerOnly(const QString &path, const QString &kind);
};
