/*
 * Packs one file into a zip archive and reads or extracts entries back through QuaZip, with every
 * entry bounded in size. copyStream is the shared copy loop: it moves 64 KiB chunks and fails once
 * the running total passes the limit, whatever size the archive claims. ZipSingleFile builds the
 * archive in a temporary file and renames it over the target only when the whole write succeeded.
 * unzipFrom walks every entry and extracts the one whose base name equals the destination's file
 * name and matches the mask.
 */
#include "programs/ZipArchive.h"

#include "programs/AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <cstdio>

namespace {

constexpr qint64 kChunk = 64 * 1024;

// The part of an entry name after its last folder separator, either kind.
QString entryBaseName(const QString &name)
{
    // lastIndexOf returns -1 when neither separator occurs, and mid(0) then keeps the whole name.
    // Example: ../sub\page.txt gives page.txt, and a/.. gives an empty name.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString base = name.mid(cut + 1);
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    return base;
}

bool copyStream(QIODevice &from, QIODevice &to, qint64 limit)
{
    qint64 total = 0;
    QByteArray chunk;
    while (true) {
        // A read error and the end of input both produce an empty chunk. atEnd tells them apart,
        // so only a complete copy returns true.
        chunk = from.read(kChunk);
        if (chunk.isEmpty())
            return from.atEnd();
        total += chunk.size();
        // The chunk that pushes the total past limit is not written, so the output never exceeds
        // limit bytes. Example: with a limit of 100,000, the second 64 KiB chunk brings the total
        // to 131,072, and the copy stops with 65,536 bytes written.
        if (total > limit || to.write(chunk) != chunk.size())
            return false;
    }
}

bool extractEntry(QuaZip &zip, const QString &target, qint64 maxSize)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    AtomicFile out(target);
    if (!out.open())
        return false;
    const bool copied = copyStream(entry, out.device(), maxSize);
    entry.close(); // checks the entry's CRC
    // commit is reached only when the copy succeeded and the entry closed without error, so a
    // truncated or damaged entry is never committed to target.
    return copied && entry.getZipError() == UNZ_OK && out.commit();
}

std::optional<QByteArray> readCurrentEntry(QuaZip &zip, qint64 maxSize)
{
    QuaZipFileInfo64 info;
    // The declared size is checked first, so an oversized entry is refused before any reading.
    // copyStream still enforces the limit on the bytes that actually come out.
    if (!zip.getCurrentFileInfo(&info) || info.uncompressedSize > quint64(maxSize))
        return std::nullopt;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return std::nullopt;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const bool copied = copyStream(entry, out, maxSize);
    entry.close(); // checks the entry's CRC
    if (!copied || entry.getZipError() != UNZ_OK)
        return std::nullopt;
    return out.data();
}

bool unzipFrom(QuaZip &zip, const QString &destination, const QString &mask, qint64 maxSize)
{
    const QString destinationName = QFileInfo(destination).fileName();
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    bool ok = zip.open(QuaZip::mdUnzip);
    bool destinationWritten = false;
    // A failing entry makes the result false, but the loop still goes on to the next entry.
    for (bool more = ok && zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            ok = false;
            continue;
        }
        const QString name = entryBaseName(info.name);
        // An entry is taken only when its base name equals the destination's file name, ignoring
        // case, and it also matches the mask.
        if (name.compare(destinationName, Qt::CaseInsensitive) != 0 || !pattern.match(name).hasMatch())
            continue;
        // A second entry with that name counts as a failure and is not extracted. The file written
        // from the first one stays in place.
        if (destinationWritten || info.uncompressedSize > quint64(maxSize) || !extractEntry(zip, destination, maxSize)) {
            ok = false;
            continue;
        }
        destinationWritten = true;
    }
    // The archive's own error state is read only when the archive was opened.
    if (zip.isOpen()) {
        ok = ok && zip.getZipError() == UNZ_OK;
        zip.close();
    }
    if (!destinationWritten)
        QFile::remove(destination);
    return ok;
}

} // namespace

bool ZipArchive::ZipSingleFile(const QString &source, const QString &archive)
{
    // The old archive is removed first, so any failure below leaves no archive at all.
    QFile::remove(archive);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;

    // Built under a name of its own and renamed into place, so a reader never sees half an archive.
    QTemporaryFile part(archive + QStringLiteral(".XXXXXX"));
    if (!part.open())
        return false;
    // The temporary file stays on disk, but its handle is closed before QuaZip opens the file by
    // name.
    part.close();
    QuaZip zip(part.fileName());
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile entry(&zip);
    bool ok = entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QFileInfo(source).fileName(), source));
    // Packing uses the same copy loop and the kMaxEntrySize bound as extraction, so a larger
    // source makes the save fail.
    ok = ok && copyStream(in, entry, kMaxEntrySize);
    if (entry.isOpen())
        entry.close();
    ok = ok && entry.getZipError() == ZIP_OK;
    zip.close();
    ok = ok && zip.getZipError() == ZIP_OK;
    if (!ok)
        return false;

    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(archive).constData()) != 0)
        return false;
    // After the rename, auto-removal is turned off. On every failure return above it stays on, and
    // the partial archive is deleted with part.
    part.setAutoRemove(false);
    return true;
}

std::optional<QByteArray> ZipArchive::ReadEntry(const QString &archive, const QString &name, qint64 maxSize)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    std::optional<QByteArray> content;
    // Entry names are matched without regard to case. A missing entry leaves content as nullopt.
    if (zip.setCurrentFile(name, QuaZip::csInsensitive))
        content = readCurrentEntry(zip, maxSize);
    zip.close();
    return content;
}

bool ZipArchive::UnzipMatchingBytes(const QByteArray &archive, const QString &destination, const QString &mask,
                                    qint64 maxSize)
{
    QBuffer buffer;
    buffer.setData(archive);
    // The buffer is declared before zip, so it outlives the QuaZip that reads from it.
    QuaZip zip(&buffer);
    return unzipFrom(zip, destination, mask, maxSize);
}
