#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file's whole content in one step: readers see the old file or the new one, never
// half of it.
class AtomicFile final
{
public:
    static bool write(const QString &path, const QByteArray &bytes);
};
