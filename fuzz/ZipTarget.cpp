// The zip reader of program archives: an archive from the database column or the Temp folder
// places at most the one file asked for, never larger than allowed, and nothing else.
#include "FuzzCheck.h"
#include "ScratchFolder.h"

#include "documents/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

namespace {

constexpr qint64 kMaxSize = 64 * 1024;

struct Extraction
{
    const char *fileName;
    const char *mask;
};

// The page image and the document of program 7, with the masks their readers use.
constexpr Extraction kExtractions[] = {{"7.bmp", "*.bmp"}, {"7.rvf", "*.RVF"}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray archive = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDir folder(ScratchFolder::path());
    for (const Extraction &extraction : kExtractions) {
        const QString destination = folder.filePath(QString::fromLatin1(extraction.fileName));
        ZipArchive::UnzipMatchingBytes(archive, destination, QString::fromLatin1(extraction.mask), kMaxSize);
        const QFileInfo placed(destination);
        if (placed.exists())
            fuzzRequire(placed.isFile() && placed.size() <= kMaxSize, "the extracted file is a file within the bound");
        const QStringList present =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        fuzzRequire(present.size() <= 1 && (present.isEmpty() || present.first() == placed.fileName()),
                    "nothing but the destination is written");
        QFile::remove(destination);
    }
    return 0;
}
