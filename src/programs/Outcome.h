#pragma once

#include <QString>

// Whether an operation on program files succeeded, and the message for the operator when not.
struct Outcome final
{
    bool ok = true;
    QString message;

    static Outcome success() { return {}; }
    static Outcome failure(const QString &message) { return {false, message}; }
};
