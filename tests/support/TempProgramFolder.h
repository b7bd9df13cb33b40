#pragma once

#include <QString>
#include <QTemporaryDir>

#include "QtPrinters.h"

// A fresh program folder (MARQUEELINK_HOME) and working directory for one test; both are
// restored and the folder removed when the object goes away.
class TempProgramFolder final
{
public:
    TempProgramFolder();
    ~TempProgramFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    bool m_hadHome;
    QString m_previousCwd;
};
