#pragma once

#include <QPointer>

class QObject;

// Keeps a command (an action or a control) disabled while the object lives, so an operation cannot
// be started again while it runs; then gives the command back the state it had.
class DisabledCommand final
{
public:
    explicit DisabledCommand(QObject *command);
    ~DisabledCommand();
    DisabledCommand(const DisabledCommand &) = delete;
    DisabledCommand &operator=(const DisabledCommand &) = delete;

private:
    QPointer<QObject> m_command;
    bool m_wasEnabled;
};
