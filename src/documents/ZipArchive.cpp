/*
 * Wraps libzip for three jobs: zipping one file into a new archive, extracting from an archive in
 * memory the entry whose base name is the destination's name and matches a wildcard mask, and
 * reading one named entry of an archive file into memory. Archives opened for reading are checked
 * for consistency and held by a unique_ptr that discards them. Entries stream in 64 KiB chunks
 * against a size limit.
 */
#include "documents/ZipArchive.h"

#include "documents/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <memory>

namespace {

constexpr qint64 kChunk = 64 * 1024;

struct ArchiveDiscarder
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using OpenArchive = std::unique_ptr<zip_t, ArchiveDiscarder>;

struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using OpenEntry = std::unique_ptr<zip_file_t, EntryCloser>;

OpenArchive openFile(const QString &archive)
{
    int error = 0;
    return OpenArchive(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
}

// The archive reads straight from bytes, which must outlive it. No bytes are no archive: libzip
// would open them as an empty one.
OpenArchive openBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return OpenArchive(nullptr);
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip neither copies nor frees the buffer; a successful open takes the source
    // over, while after a failed one it is still ours and is freed here.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return OpenArchive(archive);
}

// The part of an entry name after its last folder separator, either kind.
QString entryBaseName(const QString &name)
{
    // The later of the two separators wins, so "a\b/c.xml" and "a/b\c.xml" both give "c.xml"; with
    // neither, -1 keeps the whole name.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString base = name.mid(cut + 1);
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    return base;
}

// Streams one entry to sink in chunks; false when it is larger than limit or fails, which
// includes a content whose checksum does not match the one recorded.
template <typename Sink> bool streamEntry(zip_t *archive, zip_uint64_t index, qint64 limit, Sink &&sink)
{
    OpenEntry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return false;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    while (true) {
        const zip_int64_t read = zip_fread(entry.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (read < 0)
            return false;
        // At the end the close's result decides success; release stops the deleter from closing
        // the entry a second time.
        if (read == 0)
            return zip_fclose(entry.release()) == 0;
        total += read;
        // The limit holds on the running total, so a 100 KiB entry under a 64 KiB limit fails on
        // its second chunk, whatever size the directory records.
        if (total > limit || !sink(QByteArrayView(chunk.constData(), read)))
            return false;
    }
}

bool extractEntry(zip_t *archive, zip_uint64_t index, const QString &target, qint64 maxSize)
{
    AtomicFile out(target);
    if (!out.open())
        return false;
    const bool copied = streamEntry(archive, index, maxSize, [&out](QByteArrayView bytes) {
        return out.device().write(bytes.constData(), bytes.size()) == bytes.size();
    });
    return copied && out.commit();
}

bool unzipFrom(zip_t *archive, const QString &destination, const QString &mask, qint64 maxSize)
{
    const QString destinationName = QFileInfo(destination).fileName();
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    bool ok = archive != nullptr;
    bool destinationWritten = false;
    const zip_int64_t count = ok ? zip_get_num_entries(archive, 0) : 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &info) != 0 || !(info.valid & ZIP_STAT_NAME)
            || !(info.valid & ZIP_STAT_SIZE)) {
            ok = false;
            continue;
        }
        const QString name = entryBaseName(QString::fromUtf8(info.name));
        // Only entries named like the destination, case aside, and matching the mask are taken; a
        // second such entry, or one whose recorded size exceeds maxSize, makes the result false
        // and leaves the first in place.
        if (name.compare(destinationName, Qt::CaseInsensitive) != 0 || !pattern.match(name).hasMatch())
            continue;
        if (destinationWritten || info.size > zip_uint64_t(maxSize)
            || !extractEntry(archive, zip_uint64_t(index), destination, maxSize)) {
            ok = false;
            continue;
        }
        destinationWritten = true;
    }
    // With nothing written, any old destination file is removed, so it cannot pass for a fresh
    // extraction.
    if (!destinationWritten)
        QFile::remove(destination);
    return ok;
}

} // namespace

bool ZipArchive::ZipSingleFile(const QString &source, const QString &archive)
{
    // An old archive is removed first, so a failure below leaves none at that path.
    QFile::remove(archive);
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || !QFile(source).open(QIODevice::ReadOnly) || sourceInfo.size() > kMaxEntrySize)
        return false;

    // libzip writes the archive under a name of its own and renames it into place when it closes,
    // so a reader never sees half an archive, and a failure leaves none.
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    zip_source_t *content = zip_source_file_create(QFile::encodeName(source).constData(), 0, -1, nullptr);
    if (!content) {
        zip_discard(zip);
        return false;
    }
    if (zip_file_add(zip, sourceInfo.fileName().toUtf8().constData(), content, ZIP_FL_ENC_UTF_8) < 0) {
        // The source passes to the archive only when zip_file_add succeeds, so here it is still
        // ours to free.
        zip_source_free(content);
        zip_discard(zip);
        return false;
    }
    if (zip_close(zip) != 0) {
        // After a failed zip_close the archive is still open and must be discarded.
        zip_discard(zip);
        QFile::remove(archive);
        return false;
    }
    return true;
}

bool ZipArchive::UnzipMatchingBytes(const QByteArray &archive, const QString &destination, const QString &mask,
                                    qint64 maxSize)
{
    const OpenArchive zip = openBytes(archive);
    return unzipFrom(zip.get(), destination, mask, maxSize);
}

std::optional<QByteArray> ZipArchive::ReadEntry(const QString &archive, const QString &name, qint64 maxSize)
{
    const OpenArchive zip = openFile(archive);
    if (!zip)
        return std::nullopt;
    const zip_int64_t index = zip_name_locate(zip.get(), name.toUtf8().constData(), ZIP_FL_ENC_GUESS | ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    QByteArray content;
    const bool read = streamEntry(zip.get(), zip_uint64_t(index), maxSize, [&content](QByteArrayView bytes) {
        content.append(bytes);
        return true;
    });
    if (!read)
        return std::nullopt;
    return content;
}
