#include "programs/ProgramFileStore.h"

#include "data/Database.h"
#include "data/SqlStatement.h"
#include "programs/AtomicFile.h"
#include "programs/PagePreview.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>


namespace {

const QString kDocumentMask = QStringLiteral("*.RVF");
const QString kPageImageMask = QStringLiteral("*.bmp");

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
    if (!column.isEmpty())
        AtomicFile::write(archive, column);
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
                        && readWhole(files.documentArchive(), documentArchive)
                        && readWhole(files.pageImageArchive(), pageImageArchive);
    if (!packed)
        return saveFailed();

    SqlStatement update(m_db, QStringLiteral("update Tab_ProgramInfo set PI_File=?,PI_Bmp=? where PI_ID=?"));
    update.bind(documentArchive).bind(pageImageArchive).bind(files.programId()).exec();
    if (update.numRowsAffected() < 1)
        return saveFailed();
    return Outcome::success();
}

void ProgramFileStore::PrepareProgramFiles(int programId, const QSqlRecord &row)
{
    const ProgramFilePaths paths(programId);
    if (QFileInfo::exists(paths.document()))
        return;
    ProgramFilePaths::ensureFolder();
    if (!QFileInfo::exists(paths.documentArchive()))
        writeColumnArchive(paths.documentArchive(), row.value(QStringLiteral("PI_File")).toByteArray());
    ZipArchive::UnzipMatching(paths.documentArchive(), paths.document(), kDocumentMask);
    if (!QFileInfo::exists(paths.pageImageArchive()))
        writeColumnArchive(paths.pageImageArchive(), row.value(QStringLiteral("PI_Bmp")).toByteArray());
    ZipArchive::UnzipMatching(paths.pageImageArchive(), paths.pageImage(), kPageImageMask);
}

int ProgramFileStore::FetchPageImage(int programId)
{
    const ProgramFilePaths paths(programId);
    ProgramFilePaths::ensureFolder();
    if (!QFile::remove(paths.pageImageArchive()) && QFileInfo::exists(paths.pageImageArchive())) {
        ZipArchive::UnzipMatching(paths.pageImageArchive(), paths.pageImage(), kPageImageMask);
        return 1;
    }

    SqlStatement statement(m_db, QStringLiteral("SELECT PI_Bmp FROM Tab_ProgramInfo WHERE PI_ID=?"));
    statement.bind(programId).exec();
    if (!statement.next())
        return 0;
    const QByteArray column = statement.value(0).toByteArray();
    QFile::remove(paths.pageImageArchive());
    writeColumnArchive(paths.pageImageArchive(), column);
    // Unpacked from the bytes just read, not from the file, which another caller may be replacing.
    ZipArchive::UnzipMatchingBytes(column, paths.pageImage(), kPageImageMask);
    return 0;
}

void ProgramFileStore::fetchOnThisThread(int programId)
{
    ProgramFileStore(Database::local()).FetchPageImage(programId);
}

StoredPageImage ProgramFileStore::ShowStoredPageImage(int programId)
{
    const QString path = ProgramFilePaths(programId).pageImage();
    if (!QFileInfo::exists(path))
        FetchPageImage(programId);
    StoredPageImage stored;
    stored.image = PagePreview::ShowPreview(programId);
    if (stored.image.isNull())
        stored.failure = QStringLiteral("获取节目文件失败:") + path;
    return stored;
}
