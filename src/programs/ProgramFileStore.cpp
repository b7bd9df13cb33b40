#include "programs/ProgramFileStore.h"

#include "data/Database.h"
#include "data/ProgramContentHash.h"
#include "data/SqlStatement.h"
#include "documents/AtomicFile.h"
#include "programs/PagePreview.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ProgramFilePaths.h"
#include "documents/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

namespace {

const QString kDocumentMask = QStringLiteral("*.RVF");
const QString kPageImageMask = QStringLiteral("*.bmp");
// A page image is a few kilobytes; anything near this bound is not one.
constexpr qint64 kMaxPageImageSize = 1024 * 1024;

Outcome saveFailed()
{
    return Outcome::failure(QStringLiteral("节目信息保存失败！"));
}

bool readWhole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFile::NoError;
}

// An empty column gives no archive: an empty file would stand in the column's place in the cache
// from then on.
void writeColumnArchive(const QString &archive, const QByteArray &column)
{
    if (column.isEmpty())
        QFile::remove(archive);
    else
        AtomicFile::write(archive, column);
}

// The cached archives are current while they hash to the row's PI_Hash. A row without one was not
// written by a save of this system, so nothing cached is trusted for it.
bool cachedArchivesMatch(const ProgramFilePaths &paths, const QString &rowHash)
{
    QByteArray documentArchive;
    QByteArray pageImageArchive;
    return !rowHash.isEmpty() && readWhole(paths.documentArchive(), documentArchive)
        && readWhole(paths.pageImageArchive(), pageImageArchive)
        && ProgramContentHash::of(documentArchive, pageImageArchive) == rowHash;
}

// Replaces the cached files by the row's: the document and the page image first and the archives
// last, so that archives matching the row always come with the files unpacked from them.
void unpackRow(const ProgramFilePaths &paths, const QByteArray &documentArchive, const QByteArray &pageImageArchive)
{
    ZipArchive::UnzipMatchingBytes(documentArchive, paths.document(), kDocumentMask, ProgramDocumentFile::kMaxFileSize);
    ZipArchive::UnzipMatchingBytes(pageImageArchive, paths.pageImage(), kPageImageMask, kMaxPageImageSize);
    writeColumnArchive(paths.documentArchive(), documentArchive);
    writeColumnArchive(paths.pageImageArchive(), pageImageArchive);
}

} // namespace

ProgramFileStore::ProgramFileStore(QSqlDatabase db)
    : m_db(std::move(db))
{
}

Outcome ProgramFileStore::StoreProgramFiles(const ProgramFilePaths &files, const QTextDocument &document)
{
    if (!files.createFolder())
        return saveFailed();
    QFile::remove(files.document());
    if (!ProgramDocumentFile::write(document, files.document()))
        return saveFailed();

    QFile::remove(files.documentArchive());
    QFile::remove(files.pageImageArchive());
    QByteArray documentArchive;
    QByteArray pageImageArchive;
    const bool packed = ZipArchive::ZipSingleFile(files.document(), files.documentArchive())
        && ZipArchive::ZipSingleFile(files.pageImage(), files.pageImageArchive())
        && readWhole(files.documentArchive(), documentArchive) && readWhole(files.pageImageArchive(), pageImageArchive);
    if (!packed)
        return saveFailed();

    SqlStatement update(m_db, QStringLiteral("update Tab_ProgramInfo set PI_File=?,PI_Bmp=?,PI_Hash=? where PI_ID=?"));
    update.bind(documentArchive)
        .bind(pageImageArchive)
        .bind(ProgramContentHash::of(documentArchive, pageImageArchive))
        .bind(files.programId())
        .exec();
    if (update.numRowsAffected() < 1)
        return saveFailed();
    return Outcome::success();
}

void ProgramFileStore::PrepareProgramFiles(int programId, const QSqlRecord &row)
{
    const ProgramFilePaths paths(programId);
    ProgramFilePaths::ensureFolder();
    if (cachedArchivesMatch(paths, row.value(QStringLiteral("PI_Hash")).toString())
        && QFileInfo::exists(paths.document()) && QFileInfo::exists(paths.pageImage()))
        return;
    unpackRow(paths, row.value(QStringLiteral("PI_File")).toByteArray(),
              row.value(QStringLiteral("PI_Bmp")).toByteArray());
}

std::optional<QString> ProgramFileStore::storedHash(int programId) const
{
    SqlStatement statement(m_db, QStringLiteral("SELECT PI_Hash FROM Tab_ProgramInfo WHERE PI_ID=?"));
    statement.bind(programId).exec();
    if (!statement.next())
        return std::nullopt;
    return statement.value(0).toString();
}

int ProgramFileStore::FetchPageImage(int programId)
{
    const ProgramFilePaths paths(programId);
    ProgramFilePaths::ensureFolder();
    const std::optional<QString> hash = storedHash(programId);
    if (!hash)
        return 0;
    if (cachedArchivesMatch(paths, *hash) && QFileInfo::exists(paths.pageImage()))
        return 1;

    // Both archives are fetched: the pair is what the row's hash is checked against.
    SqlStatement statement(m_db, QStringLiteral("SELECT PI_File,PI_Bmp FROM Tab_ProgramInfo WHERE PI_ID=?"));
    statement.bind(programId).exec();
    if (statement.next())
        unpackRow(paths, statement.value(0).toByteArray(), statement.value(1).toByteArray());
    return 0;
}

void ProgramFileStore::fetchOnThisThread(int programId)
{
    ProgramFileStore(Database::local()).FetchPageImage(programId);
}

StoredPageImage ProgramFileStore::ShowStoredPageImage(int programId)
{
    const QString path = ProgramFilePaths(programId).pageImage();
    FetchPageImage(programId);
    StoredPageImage stored;
    stored.image = PagePreview::ShowPreview(programId);
    if (stored.image.isNull())
        stored.failure = QStringLiteral("获取节目文件失败:") + path;
    return stored;
}
