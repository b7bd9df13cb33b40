/*
 * Disables an object's enabled property for the guard's lifetime, then puts back the value it had
 * before.
 */
#include "gui/dialogs/DisabledCommand.h"

#include <QVariant>

namespace {

// QAction and QWidget both carry the property.
const char kEnabled[] = "enabled";

} // namespace

DisabledCommand::DisabledCommand(QObject *command)
    : m_command(command)
    , m_wasEnabled(command->property(kEnabled).toBool())
{
    command->setProperty(kEnabled, false);
}

DisabledCommand::~DisabledCommand()
{
    // Once the command is destroyed, QPointer is null and nothing is restored.
    if (m_command)
        m_command->setProperty(kEnabled, m_wasEnabled);
}
