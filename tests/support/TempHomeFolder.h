#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

// A fresh home folder (HOME, with no user-dirs settings) for one test, optionally holding a
// "Documents" folder; the previous environment comes back when the object goes away.
class TempHomeFolder final
{
public:
    explicit TempHomeFolder(bool withDocuments)
        : m_previousHome(qgetenv("HOME"))
        , m_previousConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        if (withDocuments)
            QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral(".config")).toUtf8());
    }
    ~TempHomeFolder()
    {
        qputenv("HOME", m_previousHome);
        if (m_previousConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
    }
    TempHomeFolder(const TempHomeFolder &) = delete;
    TempHomeFolder &operator=(const TempHomeFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    QByteArray m_previousConfig;
};
