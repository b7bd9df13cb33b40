#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <zip.h>

// Zip archives built with whatever entry names a test needs, including hostile ones, and read back
// entry by entry; both through libzip directly, independent of the code under test.
class ZipTestArchives final
{
public:
    using Entry = QPair<QString, QByteArray>;

    static QByteArray build(const QList<Entry> &entries)
    {
        QTemporaryDir folder;
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("built.zip")));
        int error = 0;
        zip_t *zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!zip)
            return {};
        for (const auto &[name, content] : entries) {
            // libzip reads the bytes when the archive is closed; entries outlives that.
            zip_source_t *source = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
            if (!source || zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(source);
                zip_discard(zip);
                return {};
            }
        }
        if (zip_close(zip) != 0) {
            zip_discard(zip);
            return {};
        }
        QFile file(QFile::decodeName(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Names and contents of an archive's entries, in order.
    static QList<Entry> entries(const QByteArray &archive)
    {
        QList<Entry> out;
        zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, nullptr);
        zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, nullptr) : nullptr;
        if (!zip) {
            zip_source_free(source);
            return out;
        }
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            zip_stat_t info;
            zip_stat_index(zip, zip_uint64_t(i), 0, &info);
            QByteArray content(qsizetype(info.size), Qt::Uninitialized);
            zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
            if (file) {
                content.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(file, content.data(), info.size))));
                zip_fclose(file);
            }
            out.append({QString::fromUtf8(info.name), content});
        }
        zip_discard(zip);
        return out;
    }
};
