#pragma once

#include <QString>

// The operator name and password with which a console that starts unattended (a kiosk after a power
// cut, the fault soak) logs in without its login window. The file holds the name on its first line
// and the password on its second (none: the empty password). Like ssh and libpq with their key and password files, it is refused
// unless it is a regular file of the user running the console that nobody else may read or write.
class LoginFile final
{
public:
    struct Credentials
    {
        QString name;
        QString password;
    };

    // Throws AppError naming the file and what is wrong with it; the message never holds its text.
    static Credentials read(const QString &path);
};
