#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Zip archives: the program files, one entry each, named with the packed file's base name, and
// single entries of any archive read by name.
class ZipArchive final
{
public:
    // Packs source as the only entry of archive, replacing it. False when anything fails; the
    // archive is then absent rather than incomplete.
    static bool ZipSingleFile(const QString &source, const QString &archive);

    // Extracts from the archive held in memory the one entry named like destination (compared
    // without regard to case, folder parts of the entry name ignored) that also matches mask, when
    // it is no larger than maxSize, and writes it to destination in one step; a link standing at
    // destination is replaced, not followed. Entries with any other name are left in the archive,
    // so an archive cannot place files the caller did not ask for. Destination is removed when
    // nothing was extracted. False when the archive cannot be read or the entry fails; callers
    // look for destination.
    static bool UnzipMatchingBytes(const QByteArray &archive, const QString &destination, const QString &mask,
                                   qint64 maxSize);

    // The content of the entry whose whole name (folders included, "/" as separator) equals name,
    // compared without regard to case, when it is no larger than maxSize and its checksum holds.
    // Absent when the archive cannot be read or has no such entry, or the entry fails.
    static std::optional<QByteArray> ReadEntry(const QString &archive, const QString &name, qint64 maxSize);

    // Largest file packed.
    static constexpr qint64 kMaxEntrySize = 256 * 1024 * 1024;
};
