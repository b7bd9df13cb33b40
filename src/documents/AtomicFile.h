#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

// Replaces a file's whole content in one step: readers see the old file or the new one, never
// half of it. The content is written to a new file beside the target and renamed over it, so
// whatever stands at the target's name (a symbolic link included) is replaced, never written
// through.
class AtomicFile final
{
public:
    explicit AtomicFile(const QString &path);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool open();
    QIODevice &device() { return m_part; }
    // Puts the written content in place; false leaves the target as it was.
    bool commit();

    static bool write(const QString &path, const QByteArray &bytes);

private:
    QString m_path;
    QTemporaryFile m_part;
};
