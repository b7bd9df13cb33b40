#pragma once

#include <QLockFile>
#include <QString>

// Makes sure only one console runs per user: a lock file named after the instance name in the user's
// runtime folder, held for the guard's lifetime. A lock left by a process that has died is taken over.
class SingleInstanceGuard final
{
public:
    explicit SingleInstanceGuard(const QString &folder = defaultFolder(),
                                 const QString &name = QStringLiteral("KQLWLED_BS"));

    // True when this process now holds the lock. When another process holds it, asks once more
    // 100 ms later before answering false.
    bool acquire();

    QString lockFilePath() const { return m_lock.fileName(); }

    // The user's runtime folder, or the temp folder where there is none.
    static QString defaultFolder();

private:
    QLockFile m_lock;
};
