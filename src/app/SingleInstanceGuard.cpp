#include "app/SingleInstanceGuard.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>

SingleInstanceGuard::SingleInstanceGuard(const QString &folder, const QString &name)
    : m_lock(QDir(folder).filePath(name + QStringLiteral(".lock")))
{
    // A running console keeps its lock however long it runs; only a dead owner makes it stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstanceGuard::acquire()
{
    if (m_lock.tryLock(0))
        return true;
    QThread::msleep(100);
    return m_lock.tryLock(0);
}

QString SingleInstanceGuard::defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}
