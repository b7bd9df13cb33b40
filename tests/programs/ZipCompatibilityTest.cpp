#include "FileBytes.h"
#include "TempProgramFolder.h"

#include "documents/ZipArchive.h"

#include <QFile>

#include <unzip.h>

#include <gtest/gtest.h>

// Archives stay readable across the change of zip library: stored archives written by the QuaZip of
// earlier releases open, and new archives open in minizip's unzip, the reader inside that QuaZip.
namespace {

// The content of the fixture 7b.zip, which the QuaZip-based writer of earlier releases made.
QByteArray earlierFixtureContent()
{
    QByteArray content;
    for (int i = 0; i < 6000; ++i)
        content.append(char((i * 7 + i / 13) % 251));
    return content;
}

TEST(ZipCompatibility, ArchivesOfTheEarlierWriterStillOpen)
{
    TempProgramFolder folder;
    const QString fixture = QStringLiteral(ML_FIXTURES "/7b.zip");
    const QString destination = folder.filePath(QStringLiteral("7.bmp"));

    // As a database column holds it.
    ASSERT_TRUE(ZipArchive::UnzipMatchingBytes(fileBytes(fixture), destination, QStringLiteral("*.bmp"), 1 << 20));
    EXPECT_EQ(fileBytes(destination), earlierFixtureContent());
}

// minizip's unzip, the reader inside the QuaZip of earlier releases: what it extracts, or why not.
QString readWithMinizip(const QString &archive, const char *entry, QByteArray &content)
{
    unzFile zip = unzOpen64(QFile::encodeName(archive).constData());
    if (!zip)
        return QStringLiteral("unzOpen64 failed");
    QString problem;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        problem = QStringLiteral("no central directory");
    else if (global.number_entry != 1)
        problem = QStringLiteral("%1 entries").arg(global.number_entry);
    else if (unzLocateFile(zip, entry, 1) != UNZ_OK)
        problem = QStringLiteral("no entry ") + QString::fromUtf8(entry);
    else if (unzOpenCurrentFile(zip) != UNZ_OK)
        problem = QStringLiteral("entry does not open");
    if (problem.isEmpty()) {
        char buffer[4096];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            content.append(buffer, read);
        const int closed = unzCloseCurrentFile(zip); // checks the CRC
        if (read < 0 || closed != UNZ_OK)
            problem = QStringLiteral("read %1, close %2").arg(read).arg(closed);
    }
    unzClose(zip);
    return problem;
}

TEST(ZipCompatibility, NewArchivesOpenInTheEarlierReader)
{
    TempProgramFolder folder;
    const QList<QPair<const char *, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"small", QByteArray("BM")},
        {"page", earlierFixtureContent()},
        {"incompressible",
         [] {
             QByteArray bytes;
             quint32 state = 1;
             for (int i = 0; i < 300000; ++i) {
                 state = state * 1664525u + 1013904223u;
                 bytes.append(char(state >> 24));
             }
             return bytes;
         }()},
    };
    for (const auto &[name, content] : cases) {
        const QString source = folder.filePath(QStringLiteral("12.bmp"));
        const QString archive = folder.filePath(QStringLiteral("12b.zip"));
        writeFile(source, content);
        ASSERT_TRUE(ZipArchive::ZipSingleFile(source, archive)) << name;
        QByteArray read;
        EXPECT_EQ(readWithMinizip(archive, "12.bmp", read), QString()) << name;
        EXPECT_EQ(read, content) << name;
    }
}

} // namespace
