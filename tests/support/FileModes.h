#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// Permission bits of a file, 0 when it is missing.
inline mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

inline bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The file mask most systems start with, so that a file made without care comes out 0644.
class OpenFileMask final
{
public:
    OpenFileMask()
        : m_old(::umask(022))
    {
    }
    ~OpenFileMask() { ::umask(m_old); }
    OpenFileMask(const OpenFileMask &) = delete;
    OpenFileMask &operator=(const OpenFileMask &) = delete;

private:
    mode_t m_old;
};
