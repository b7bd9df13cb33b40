#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

// Zip archives built in memory with whatever entry names a test needs, including hostile ones.
class ZipTestArchives final
{
public:
    using Entry = QPair<QString, QByteArray>;

    static QByteArray build(const QList<Entry> &entries)
    {
        QBuffer buffer;
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return {};
        for (const auto &[name, content] : entries) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
                return {};
            file.write(content);
            file.close();
        }
        zip.close();
        return buffer.data();
    }

    // Names and contents of an archive's entries, in order.
    static QList<Entry> entries(const QByteArray &archive)
    {
        QList<Entry> out;
        QBuffer buffer;
        buffer.setData(archive);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdUnzip))
            return out;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile file(&zip);
            file.open(QIODevice::ReadOnly);
            out.append({zip.getCurrentFileName(), file.readAll()});
            file.close();
        }
        return out;
    }
};
