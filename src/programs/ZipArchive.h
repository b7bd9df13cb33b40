#pragma once

#include <QByteArray>
#include <QString>

// The zip archives of program files: one entry each, named with the packed file's base name.
class ZipArchive final
{
public:
    // Packs source as the only entry of archive, replacing it. False when anything fails; the
    // archive is then absent rather than incomplete.
    static bool ZipSingleFile(const QString &source, const QString &archive);

    // Extracts every entry whose base name matches mask (a wildcard, compared without regard to
    // case) into destination's folder under that base name, each file replaced in one step.
    // Destination is removed when no entry of that name was extracted. Folder parts of entry names
    // ("sub/", "../", "C:\") are dropped, so nothing is written outside that folder. False when
    // the archive cannot be read or an entry fails; callers look for destination.
    static bool UnzipMatching(const QString &archive, const QString &destination, const QString &mask);
    // The same for an archive held in memory.
    static bool UnzipMatchingBytes(const QByteArray &archive, const QString &destination, const QString &mask);

    // Largest entry extracted.
    static constexpr qint64 kMaxEntrySize = 256 * 1024 * 1024;
};
