/*
 * Points MARQUEELINK_HOME and the working directory at a temporary folder, restoring both on
 * destruction.
 */
#include "TempProgramFolder.h"

#include <QDir>

TempProgramFolder::TempProgramFolder()
    : m_previousHome(qgetenv("MARQUEELINK_HOME"))
    , m_hadHome(qEnvironmentVariableIsSet("MARQUEELINK_HOME"))
    , m_previousCwd(QDir::currentPath())
{
    qputenv("MARQUEELINK_HOME", m_dir.path().toUtf8());
    QDir::setCurrent(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    QDir::setCurrent(m_previousCwd);
    // A variable that was absent before is unset again, not set to an empty value.
    if (m_hadHome)
        qputenv("MARQUEELINK_HOME", m_previousHome);
    else
        qunsetenv("MARQUEELINK_HOME");
}
