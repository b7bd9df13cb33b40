#include "documents/AtomicFile.h"

#include <QFile>

#include <cstdio>

AtomicFile::AtomicFile(const QString &path)
    : m_path(path)
    , m_part(path + QStringLiteral(".part-XXXXXX"))
{
}

bool AtomicFile::open()
{
    // Readable by others as a file made with the usual file mask would be; the temporary file
    // itself starts private.
    return m_part.open()
        && m_part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
}

bool AtomicFile::commit()
{
    if (!m_part.flush())
        return false;
    m_part.close();
    // rename() replaces the name itself: a link standing there is not followed.
    if (std::rename(QFile::encodeName(m_part.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return false;
    m_part.setAutoRemove(false);
    return true;
}

bool AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    return file.open() && file.device().write(bytes) == bytes.size() && file.commit();
}
