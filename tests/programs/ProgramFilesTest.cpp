/*
 * Tests how a program's four cached files in the Temp folder are written, staged, published and
 * rebuilt: its document, its page image and a zip archive of each. The source of a rebuild is the
 * PI_File and PI_Bmp columns of its database row, and a cache is used only while it matches that
 * row's content hash. The tests also cover links, broken archives and entries with misleading
 * names. The ProgramFiles fixture gives each test a database and a ProgramFileStore on it, and
 * StagedFiles and the parameterised fixtures build on it. The last tests exercise ZipArchive
 * directly: matching extraction, single-file packing and reading one entry.
 */
#include "FileBytes.h"
#include "PageDocuments.h"
#include "TestDatabase.h"
#include "ZipTestArchives.h"

#include "common/ProcessState.h"
#include "data/ProgramContentHash.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "programs/BmpImageReader.h"
#include "programs/DisplayDataConverter.h"
#include "programs/PageImageRenderer.h"
#include "programs/PageImageWriter.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ProgramFileStore.h"
#include "programs/StagedProgramFiles.h"
#include "documents/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTextDocument>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

// A one-block document in red, serialised as the store writes it.
QByteArray documentBytes(const QString &text)
{
    return ProgramDocumentFile::serialise(*PageDocuments::withText(text, PageDocuments::text(Qt::red)));
}

// An all-black page with only the top-left pixel set, so tests can tell versions of a page apart
// by that colour.
QByteArray pageBytes(QRgb topLeft)
{
    QImage page(160, 112, QImage::Format_RGB32);
    page.fill(Qt::black);
    page.setPixel(0, 0, topLeft);
    return PageImageWriter::encode(page);
}

// A document that cannot be read yields a marker text, so a failing comparison shows why.
QString documentText(const QString &path)
{
    QTextDocument document;
    return ProgramDocumentFile::read(path, document).ok ? document.toPlainText() : QStringLiteral("<unreadable>");
}

class ProgramFiles : public testing::Test
{
protected:
    // Each test needs the Temp folder to exist before it writes cached files.
    ProgramFiles() { EXPECT_TRUE(ProgramFilePaths::ensureFolder()); }

    // PI_Hash is left unset here; tests that need it update it afterwards.
    void insertProgram(int id, const QByteArray &file, const QByteArray &bmp)
    {
        SqlStatement::execute(database.db(),
                              QStringLiteral("insert into Tab_ProgramInfo (PI_ID,PI_File,PI_Bmp) values (?,?,?)"),
                              {id, file, bmp});
    }

    QSqlRecord row(int id)
    {
        // A missing row fails the test through the EXPECT below, but an empty record is still
        // returned.
        SqlStatement statement(database.db(), QStringLiteral("SELECT * FROM Tab_ProgramInfo WHERE PI_ID=?"));
        statement.bind(id).exec();
        EXPECT_TRUE(statement.next());
        return statement.query().record();
    }

    QByteArray column(int id, const char *name) { return row(id).value(QString::fromLatin1(name)).toByteArray(); }

    TestDatabase database;
    // Declared after database, so the connection exists when the store is constructed.
    ProgramFileStore store{database.db()};
};

TEST_F(ProgramFiles, StoreWritesTheFourFilesAndBothColumns)
{
    insertProgram(4, {}, {});
    const auto document = PageDocuments::withText(QStringLiteral("保存"), PageDocuments::text(Qt::yellow));
    // The store packs the page image that rendering leaves on disk, so rendering must come first.
    ASSERT_TRUE(PageImageRenderer::RenderPageImage(*document, ProgramFilePaths(4)).ok);
    const Outcome outcome = store.StoreProgramFiles(ProgramFilePaths(4), *document);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();

    const ProgramFilePaths paths(4);
    EXPECT_EQ(documentText(paths.document()), QStringLiteral("保存"));
    EXPECT_EQ(column(4, "PI_File"), fileBytes(paths.documentArchive()));
    EXPECT_EQ(column(4, "PI_Bmp"), fileBytes(paths.pageImageArchive()));
    // The stored hash is that of the two column values as they were written.
    EXPECT_EQ(row(4).value("PI_Hash").toString(), ProgramContentHash::of(column(4, "PI_File"), column(4, "PI_Bmp")));

    // Each archive holds exactly one entry, named by the program id with the file's extension.
    const auto documentEntries = ZipTestArchives::entries(column(4, "PI_File"));
    ASSERT_EQ(documentEntries.size(), 1);
    EXPECT_EQ(documentEntries[0].first, QStringLiteral("4.rvf"));
    EXPECT_EQ(documentEntries[0].second, fileBytes(paths.document()));
    const auto imageEntries = ZipTestArchives::entries(column(4, "PI_Bmp"));
    ASSERT_EQ(imageEntries.size(), 1);
    EXPECT_EQ(imageEntries[0].first, QStringLiteral("4.bmp"));
    EXPECT_EQ(imageEntries[0].second, fileBytes(paths.pageImage()));
}

TEST_F(ProgramFiles, AFailedArchiveFailsTheSaveAndKeepsTheColumns)
{
    // The old column values let the test see that a failed save writes neither of them.
    insertProgram(6, QByteArray("old file"), QByteArray("old bmp"));
    // No page image was rendered, so it cannot be packed.
    const Outcome outcome =
        store.StoreProgramFiles(ProgramFilePaths(6), *PageDocuments::withText("x", PageDocuments::text(Qt::red)));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, QStringLiteral("节目信息保存失败！"));
    EXPECT_EQ(column(6, "PI_File"), QByteArray("old file"));
    EXPECT_EQ(column(6, "PI_Bmp"), QByteArray("old bmp"));
}

TEST_F(ProgramFiles, ADocumentThatCannotBeWrittenFailsTheSaveAndKeepsTheColumns)
{
    insertProgram(6, QByteArray("old file"), QByteArray("old bmp"));
    // A non-empty folder at the document's path keeps the document file from being written.
    QDir().mkpath(ProgramFilePaths(6).document() + QStringLiteral("/blocker"));
    const Outcome outcome =
        store.StoreProgramFiles(ProgramFilePaths(6), *PageDocuments::withText("x", PageDocuments::text(Qt::red)));
    EXPECT_EQ(outcome.message, QStringLiteral("节目信息保存失败！"));
    EXPECT_EQ(column(6, "PI_File"), QByteArray("old file"));
}

TEST_F(ProgramFiles, StoreForARowThatIsGoneFails)
{
    // No row 2 is inserted, so the save fails even though every file could be written.
    const auto document = PageDocuments::empty();
    ASSERT_TRUE(PageImageRenderer::RenderPageImage(*document, ProgramFilePaths(2)).ok);
    const Outcome outcome = store.StoreProgramFiles(ProgramFilePaths(2), *document);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, QStringLiteral("节目信息保存失败！"));
}

// ---- files staged by a save

class StagedFiles : public ProgramFiles
{
protected:
    // The cached files of program 3 as an earlier save left them, a different set staged.
    StagedFiles()
    {
        // Each file's content names its own path, so swapped or mixed-up files show in the byte
        // comparisons.
        for (const QString &path : cached())
            writeFile(path, "old " + path.toUtf8());
        for (const QString &path : staged())
            writeFile(path, "new " + path.toUtf8());
    }

    QStringList cached() const { return files(ProgramFilePaths(3)); }
    QStringList staged() const { return files(files_.paths()); }
    static QStringList files(const ProgramFilePaths &paths)
    {
        return {paths.document(), paths.pageImage(), paths.documentArchive(), paths.pageImageArchive()};
    }
    QList<QByteArray> cachedBytes() const
    {
        QList<QByteArray> bytes;
        for (const QString &path : cached())
            bytes << fileBytes(path);
        return bytes;
    }

    // Members are set up before the constructor body runs, so staged() already has its paths
    // there.
    StagedProgramFiles files_{3};
};

TEST_F(StagedFiles, AreWrittenBesideTheCachedFilesUnderTheSameNames)
{
    for (qsizetype i = 0; i < 4; ++i) {
        // Staged and cached files share file names but not folders, and both lie under the Temp
        // folder.
        EXPECT_NE(staged()[i], cached()[i]);
        EXPECT_EQ(QFileInfo(staged()[i]).fileName(), QFileInfo(cached()[i]).fileName());
        EXPECT_TRUE(QFileInfo(staged()[i]).absolutePath().startsWith(ProgramFilePaths::folder()));
    }
}

TEST_F(StagedFiles, PublishReplacesAllFourAndRestorePutsThemBack)
{
    const QList<QByteArray> before = cachedBytes();
    QList<QByteArray> staging;
    for (const QString &path : staged())
        staging << fileBytes(path);
    ASSERT_TRUE(files_.publish());
    // publish puts every staged file in place, and restore brings back the bytes from before.
    EXPECT_EQ(cachedBytes(), staging);
    files_.restore();
    EXPECT_EQ(cachedBytes(), before);
}

TEST_F(StagedFiles, AFileThatCannotBeReplacedLeavesEveryCachedFileAsItWas)
{
    // A non-empty folder in place of the cached page image cannot be replaced by a file.
    ASSERT_TRUE(QFile::remove(cached()[1]));
    ASSERT_TRUE(QDir().mkpath(cached()[1] + QStringLiteral("/blocker")));
    const QList<QByteArray> before = cachedBytes();
    // The failure is all or nothing: the three files that could have been replaced keep their old
    // bytes.
    EXPECT_FALSE(files_.publish());
    EXPECT_EQ(cachedBytes(), before);
    EXPECT_TRUE(QFileInfo(cached()[1]).isDir());
}

TEST_F(StagedFiles, RestoreRemovesFilesThatWereNotThereBefore)
{
    // The page image archive is absent before publishing, so restoring must delete the one publish
    // put there.
    ASSERT_TRUE(QFile::remove(cached()[3]));
    ASSERT_TRUE(files_.publish());
    EXPECT_TRUE(exists(cached()[3]));
    files_.restore();
    EXPECT_FALSE(exists(cached()[3]));
    EXPECT_TRUE(fileBytes(cached()[0]).startsWith("old "));
}

TEST_F(ProgramFiles, StagingFolderIsGoneWithTheSave)
{
    QString folder;
    {
        StagedProgramFiles files(4);
        // The staging folder is taken from where the staged document lives.
        folder = QFileInfo(files.paths().document()).absolutePath();
        writeFile(files.paths().document(), "left over");
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    // Destroying the staging object removes its folder, even with a file left in it, and leaves
    // Temp empty.
    EXPECT_FALSE(exists(folder));
    EXPECT_EQ(QDir(ProgramFilePaths::folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

// What a sweep of Temp with the given cut-off leaves of a killed save's folder and its neighbours.
struct AbandonedCase
{
    // Name of the entry created in the Temp folder.
    const char *name;
    bool folder;
    // Added to the current time to give the sweep's cut-off, so +60 makes the fresh entry older
    // than the cut-off and -60 younger.
    qint64 cutOffSeconds; // from now
    bool removed;
};

class AbandonedStaging : public ProgramFiles, public ::testing::WithParamInterface<AbandonedCase>
{
};

TEST_P(AbandonedStaging, SweepRemovesOnlyStagingFoldersOlderThanTheCutOff)
{
    const AbandonedCase &entry = GetParam();
    ASSERT_TRUE(ProgramFilePaths::ensureFolder());
    const QString path = QDir(ProgramFilePaths::folder()).filePath(QString::fromUtf8(entry.name));
    if (entry.folder) {
        ASSERT_TRUE(QDir().mkpath(path));
        writeFile(path + QStringLiteral("/3.bmp"), "staged");
    } else {
        writeFile(path, "cached");
    }
    // Of the cases here, only a folder named for a program's save and older than the cut-off is
    // removed.
    StagedProgramFiles::removeAbandoned(QDateTime::currentDateTime().addSecs(entry.cutOffSeconds));
    EXPECT_EQ(exists(path), !entry.removed);
}

INSTANTIATE_TEST_SUITE_P(Temp, AbandonedStaging,
                         ::testing::Values(AbandonedCase{"3.saving-a1B2c3", true, 60, true},
                                           AbandonedCase{"3.saving-a1B2c3", true, -60, false}, // a save still running
                                           AbandonedCase{"3.saving-a1B2c3", false, 60, false}, // not a folder
                                           AbandonedCase{"notes.saving-a1B2c3", true, 60, false}, // not a program's
                                           AbandonedCase{"3.saving-a1B2c3.d", true, 60, false},
                                           AbandonedCase{"3", true, 60, false}),
                         [](const ::testing::TestParamInfo<AbandonedCase> &info) {
                             return std::to_string(info.index);
                         });

// Program 3 cached in Temp as one workstation left it ("cached", green page), and its row as it
// stands now ("column", red page), with the row's content hash as the case gives it.
struct CacheCase
{
    const char *name;
    // Which content the row's PI_Hash is set to: the cached archives, the columns, or an empty
    // string.
    enum Hash { OfTheCache, OfTheColumns, None } hash;
    // Whether the extracted document is on disk beside the cached archives.
    bool documentCached = true;
    // Whether Prepare is expected to keep the cached files.
    bool cacheUsed;
};

class CachedFilesAgainstTheRow : public ProgramFiles, public testing::WithParamInterface<CacheCase>
{
protected:
    // The cache holds the document "cached" with a green page; the row holds "column" with a red
    // page.
    CachedFilesAgainstTheRow()
    {
        const QByteArray cachedDocument = ZipTestArchives::build({{"3.rvf", documentBytes(QStringLiteral("cached"))}});
        const QByteArray cachedPage = ZipTestArchives::build({{"3.bmp", pageBytes(qRgb(0, 0xFF, 0))}});
        const QByteArray columnDocument = ZipTestArchives::build({{"3.rvf", documentBytes(QStringLiteral("column"))}});
        const QByteArray columnPage = ZipTestArchives::build({{"3.bmp", pageBytes(qRgb(0xFF, 0, 0))}});
        writeFile(paths.documentArchive(), cachedDocument);
        writeFile(paths.pageImageArchive(), cachedPage);
        if (GetParam().documentCached)
            writeFile(paths.document(), documentBytes(QStringLiteral("cached")));
        writeFile(paths.pageImage(), pageBytes(qRgb(0, 0xFF, 0)));
        insertProgram(3, columnDocument, columnPage);
        // With None the hash is an empty string, which matches neither version.
        const QString hash = GetParam().hash == CacheCase::OfTheCache
            ? ProgramContentHash::of(cachedDocument, cachedPage)
            : GetParam().hash == CacheCase::OfTheColumns ? ProgramContentHash::of(columnDocument, columnPage)
                                                         : QString();
        SqlStatement::execute(database.db(), "update Tab_ProgramInfo set PI_Hash=? where PI_ID=3", {hash});
    }

    void expectFiles(bool cached)
    {
        EXPECT_EQ(documentText(paths.document()), cached ? QStringLiteral("cached") : QStringLiteral("column"));
        EXPECT_EQ(fileBytes(paths.pageImage()), pageBytes(cached ? qRgb(0, 0xFF, 0) : qRgb(0xFF, 0, 0)));
        // When the cache is dropped, the archives on disk must also be replaced by the column
        // values.
        if (!cached) {
            EXPECT_EQ(fileBytes(paths.documentArchive()), column(3, "PI_File"));
            EXPECT_EQ(fileBytes(paths.pageImageArchive()), column(3, "PI_Bmp"));
        }
    }

    const ProgramFilePaths paths{3};
};

TEST_P(CachedFilesAgainstTheRow, PrepareUsesThemOnlyWhileTheyMatchTheRow)
{
    store.PrepareProgramFiles(3, row(3));
    expectFiles(GetParam().cacheUsed);
}

TEST_P(CachedFilesAgainstTheRow, FetchUsesThemOnlyWhileTheyMatchTheRow)
{
    // The page image alone decides for a fetch: a missing document does not count against the cache.
    const bool used = GetParam().hash == CacheCase::OfTheCache;
    EXPECT_EQ(store.FetchPageImage(3), used ? 1 : 0);
    EXPECT_EQ(fileBytes(paths.pageImage()), pageBytes(used ? qRgb(0, 0xFF, 0) : qRgb(0xFF, 0, 0)));
    if (!used)
        expectFiles(false);
}

INSTANTIATE_TEST_SUITE_P(Temp, CachedFilesAgainstTheRow,
                         testing::Values(CacheCase{"matching", CacheCase::OfTheCache, true, true},
                                         CacheCase{"savedElsewhereSince", CacheCase::OfTheColumns, true, false},
                                         CacheCase{"rowWithoutHash", CacheCase::None, true, false},
                                         CacheCase{"matchingButDocumentMissing", CacheCase::OfTheCache, false, false}),
                         [](const testing::TestParamInfo<CacheCase> &info) { return std::string(info.param.name); });

TEST_F(ProgramFiles, PrepareRebuildsBothFilesFromTheColumns)
{
    const ProgramFilePaths paths(3);
    // The document entry is named in lower case and still found with "*.RVF".
    insertProgram(3, ZipTestArchives::build({{"3.rvf", documentBytes(QStringLiteral("column"))}}),
                  ZipTestArchives::build({{"3.bmp", pageBytes(qRgb(0xFF, 0, 0))}}));
    // The mask is matched without regard to case, so the lower-case entry is found.
    store.PrepareProgramFiles(3, row(3));
    EXPECT_EQ(documentText(paths.document()), QStringLiteral("column"));
    EXPECT_EQ(fileBytes(paths.pageImage()), pageBytes(qRgb(0xFF, 0, 0)));
    // The archive on disk is replaced by the column value, byte for byte.
    EXPECT_EQ(fileBytes(paths.documentArchive()), column(3, "PI_File"));
}

struct BrokenColumnCase
{
    const char *name;
    QByteArray file;
    QByteArray bmp;
};

class PrepareFromBrokenColumns : public ProgramFiles, public testing::WithParamInterface<BrokenColumnCase>
{
};

TEST_P(PrepareFromBrokenColumns, LeavesTheFilesMissing)
{
    insertProgram(8, GetParam().file, GetParam().bmp);
    // Every broken column leaves neither file behind, and showing the page then fails with a
    // message that names the page image's path.
    store.PrepareProgramFiles(8, row(8));
    const ProgramFilePaths paths(8);
    EXPECT_FALSE(exists(paths.document()));
    EXPECT_FALSE(exists(paths.pageImage()));
    const StoredPageImage shown = store.ShowStoredPageImage(8);
    EXPECT_FALSE(shown.ok());
    EXPECT_EQ(shown.failure, QStringLiteral("获取节目文件失败:") + paths.pageImage());
}

INSTANTIATE_TEST_SUITE_P(
    Columns, PrepareFromBrokenColumns,
    testing::Values(BrokenColumnCase{"empty", {}, {}},
                    BrokenColumnCase{"garbage", QByteArray("not a zip at all"), QByteArray(500, 'x')},
                    BrokenColumnCase{"truncated", ZipTestArchives::build({{"8.rvf", QByteArray(3000, 'a')}}).left(40),
                                     ZipTestArchives::build({{"8.bmp", QByteArray(3000, 'b')}}).left(40)},
                    BrokenColumnCase{"emptyArchive", ZipTestArchives::build({}), ZipTestArchives::build({})},
                    BrokenColumnCase{"otherProgramsEntries", ZipTestArchives::build({{"99.rvf", "x"}}),
                                     ZipTestArchives::build({{"99.bmp", "y"}})}),
    [](const testing::TestParamInfo<BrokenColumnCase> &info) { return std::string(info.param.name); });

TEST_F(ProgramFiles, FetchRebuildsTheMissingPageImageFromTheColumn)
{
    insertProgram(5, {}, ZipTestArchives::build({{"5.bmp", pageBytes(qRgb(0xFF, 0xFF, 0))}}));
    const ProgramFilePaths paths(5);
    writeFile(paths.pageImageArchive(), ZipTestArchives::build({{"5.bmp", pageBytes(qRgb(0, 0xFF, 0))}}));
    // The row has no hash, so the stale green archive is not trusted and the yellow page comes
    // from the column.
    EXPECT_EQ(store.FetchPageImage(5), 0);
    // The stale archive on disk could be removed, so the column decides.
    EXPECT_EQ(fileBytes(paths.pageImage()), pageBytes(qRgb(0xFF, 0xFF, 0)));
    EXPECT_EQ(fileBytes(paths.pageImageArchive()), column(5, "PI_Bmp"));

    const StoredPageImage shown = store.ShowStoredPageImage(5);
    // Showing reads the page image just rebuilt, with its top-left pixel intact.
    ASSERT_TRUE(shown.ok()) << shown.failure.toStdString();
    EXPECT_EQ(shown.image.size(), QSize(160, 112));
    EXPECT_EQ(shown.image.pixel(0, 0), qRgb(0xFF, 0xFF, 0));
}

TEST_F(ProgramFiles, ASendThreadConvertsThroughItsOwnConnection)
{
    insertProgram(5, {}, ZipTestArchives::build({{"5.bmp", pageBytes(qRgb(0xFF, 0, 0))}}));
    DisplayData data;
    std::thread sender([&] {
        // The converter is given the thread-local fetch and a zero delay, so it reads through a
        // connection opened on this thread.
        data = DisplayDataConverter(&ProgramFileStore::fetchOnThisThread, std::chrono::milliseconds(0))
                   .PageImageToDisplayData(5, 160, 112);
        // The thread's connection is closed before the thread ends.
        Database::closeThreadConnection();
    });
    sender.join();
    ASSERT_TRUE(data.ok()) << data.failure.toStdString();
    EXPECT_EQ(uchar(data.bytes[1]), 0x7F);
}

TEST_F(ProgramFiles, FetchWithoutARowAnswersZeroAndLeavesTheImageMissing)
{
    // A missing row gives 0 and writes no page image.
    EXPECT_EQ(store.FetchPageImage(77), 0);
    EXPECT_FALSE(exists(ProgramFilePaths(77).pageImage()));
}

TEST_F(ProgramFiles, AnArchiveForAnotherIdLeavesThatProgramsFilesAloneAndTheImageStaysMissing)
{
    // Program 3's cached page must survive program 7's archive naming it.
    writeFile(ProgramFilePaths(3).pageImage(), pageBytes(qRgb(0, 0xFF, 0)));
    writeFile(ProgramFilePaths(3).document(), documentBytes(QStringLiteral("three")));
    // Program 7's archives name program 3's files and an unrelated text file; none of these
    // entries may be extracted.
    insertProgram(7, ZipTestArchives::build({{"3.rvf", documentBytes(QStringLiteral("seven"))}}),
                  ZipTestArchives::build({{"3.bmp", pageBytes(qRgb(0xFF, 0, 0))}, {"7.txt", QByteArray("x")}}));

    const StoredPageImage shown = store.ShowStoredPageImage(7);
    store.PrepareProgramFiles(7, row(7));

    EXPECT_EQ(shown.failure, QStringLiteral("获取节目文件失败:") + ProgramFilePaths(7).pageImage());
    EXPECT_TRUE(shown.image.isNull());
    EXPECT_FALSE(exists(ProgramFilePaths(7).document()));
    EXPECT_EQ(fileBytes(ProgramFilePaths(3).pageImage()), pageBytes(qRgb(0, 0xFF, 0)));
    EXPECT_EQ(documentText(ProgramFilePaths(3).document()), QStringLiteral("three"));
    EXPECT_FALSE(exists(QDir(ProgramFilePaths::folder()).filePath(QStringLiteral("7.txt"))));
}

TEST_F(ProgramFiles, AHugePageImageEntryIsNotUnpacked)
{
    // A 4 MiB entry exceeds the store's size limit for a page image.
    insertProgram(6, {}, ZipTestArchives::build({{"6.bmp", QByteArray(4 * 1024 * 1024, '\0')}}));
    EXPECT_EQ(store.FetchPageImage(6), 0);
    EXPECT_FALSE(exists(ProgramFilePaths(6).pageImage()));
    // No partial or temporary file with the page image's name is left either.
    EXPECT_EQ(QDir(ProgramFilePaths::folder()).entryList({QStringLiteral("6.bmp*")}, QDir::Files), QStringList());
}

TEST_F(ProgramFiles, ALinkInTempIsReplacedNotWrittenThrough)
{
    const ProgramFilePaths paths(8);
    const QList<QString> cachedFiles = {paths.document(), paths.pageImage(), paths.documentArchive(),
                                        paths.pageImageArchive()};
    insertProgram(8, ZipTestArchives::build({{"8.rvf", documentBytes(QStringLiteral("eight"))}}),
                  ZipTestArchives::build({{"8.bmp", pageBytes(qRgb(0xFF, 0, 0))}}));
    // A file in the parent of the Temp folder, outside the cache.
    const QString outside = QDir(ProgramFilePaths::folder()).filePath(QStringLiteral("../outside.txt"));
    // Each of the four cached paths is tried as a link, once to a missing file and once to an
    // existing one.
    for (const bool targetExists : {false, true}) {
        for (const QString &cached : cachedFiles) {
            SCOPED_TRACE(cached.toStdString() + (targetExists ? " to an existing file" : " to a missing file"));
            QFile::remove(outside);
            if (targetExists)
                writeFile(outside, QByteArray("keep"));
            // All four cached files are removed so that every round starts from the link alone.
            for (const QString &path : cachedFiles)
                QFile::remove(path);
            ASSERT_TRUE(QFile::link(outside, cached));

            store.PrepareProgramFiles(8, row(8));
            store.FetchPageImage(8);

            // The outside file is never created, changed or removed by the cache.
            EXPECT_EQ(exists(outside), targetExists);
            EXPECT_EQ(fileBytes(outside), targetExists ? QByteArray("keep") : QByteArray());
            // A link to nothing does not count as a cached file, so the cache writes its own in its place.
            if (!targetExists) {
                EXPECT_FALSE(QFileInfo(cached).isSymLink());
                EXPECT_TRUE(exists(cached));
            }
        }
    }
    QFile::remove(outside);
}

TEST_F(ProgramFiles, ACachedArchiveThatCannotBeReadIsNotTrusted)
{
    insertProgram(5, {}, ZipTestArchives::build({{"5.bmp", pageBytes(qRgb(0xFF, 0, 0))}}));
    // A folder stands in the archive's place: it cannot be hashed, so the column is read.
    const ProgramFilePaths paths(5);
    // A non-empty folder in the archive's place cannot be read or replaced by a file.
    QDir().mkpath(paths.pageImageArchive() + QStringLiteral("/busy"));
    EXPECT_EQ(store.FetchPageImage(5), 0);
    EXPECT_EQ(fileBytes(paths.pageImage()), pageBytes(qRgb(0xFF, 0, 0)));
}

TEST_F(ProgramFiles, ASendThreadConvertsTheRowsPageNotAStaleCachedOne)
{
    const ProgramFilePaths paths(5);
    writeFile(paths.pageImage(), pageBytes(qRgb(0, 0xFF, 0)));
    writeFile(paths.pageImageArchive(), ZipTestArchives::build({{"5.bmp", pageBytes(qRgb(0, 0xFF, 0))}}));
    const QByteArray document = ZipTestArchives::build({{"5.rvf", documentBytes(QStringLiteral("x"))}});
    const QByteArray page = ZipTestArchives::build({{"5.bmp", pageBytes(qRgb(0xFF, 0, 0))}});
    insertProgram(5, document, page);
    // The hash matches the columns, not the green cache on disk, so the cache is stale and the red
    // page must be used.
    SqlStatement::execute(database.db(), "update Tab_ProgramInfo set PI_Hash=? where PI_ID=5",
                          {ProgramContentHash::of(document, page)});
    const DisplayData data = DisplayDataConverter(&ProgramFileStore::fetchOnThisThread, std::chrono::milliseconds(0))
                                 .PageImageToDisplayData(5, 160, 112);
    ASSERT_TRUE(data.ok()) << data.failure.toStdString();
    // The top-left pixel lit in red (second byte of the row), not in green (first byte).
    EXPECT_EQ(uchar(data.bytes[0]), 0xFF);
    EXPECT_EQ(uchar(data.bytes[1]), 0x7F);
}

TEST_F(ProgramFiles, TwoCallersFetchingTheSameImageNeverSeeHalfAFile)
{
    // Only the page image column is set, so every fetch rebuilds from it.
    insertProgram(9, {}, ZipTestArchives::build({{"9.bmp", pageBytes(qRgb(0, 0xFF, 0))}}));
    const QString image = ProgramFilePaths(9).pageImage();
    std::atomic<int> damaged{0};
    std::atomic<int> seen{0};
    auto caller = [&] {
        // Each thread uses its own store on its own connection and closes the connection when
        // done.
        ProgramFileStore own(Database::local());
        for (int i = 0; i < 40; ++i) {
            own.FetchPageImage(9);
            QFile file(image);
            if (!file.open(QIODevice::ReadOnly))
                continue; // the other caller is between removing and replacing it
            ++seen;
            // Any file that can be opened must decode to a whole page; a partial write would show
            // as another size.
            if (BmpImageReader::read(file.readAll(), nullptr).size() != QSize(160, 112))
                ++damaged;
        }
        Database::closeThreadConnection();
    };
    std::thread first(caller);
    std::thread second(caller);
    first.join();
    second.join();
    EXPECT_EQ(damaged, 0);
    // At least one read must succeed, or the check on damage would prove nothing.
    EXPECT_GT(seen, 0);
}

struct EntryCase
{
    const char *name;
    // Entry name stored in the archive.
    const char *entry;
    const char *mask;
    // Null when nothing may be extracted.
    const char *extractedAs; // file name in the destination folder, or nullptr
    // File name of the destination; its base name selects the entry.
    const char *destination = "1.bmp";
};

class UnzipMatching : public testing::TestWithParam<EntryCase>
{
protected:
    TempProgramFolder folder;
};

TEST_P(UnzipMatching, ExtractsUnderTheBaseNameOnlyAndNeverOutsideTheFolder)
{
    const EntryCase &c = GetParam();
    const QString inner = folder.filePath(QStringLiteral("a/b/Temp"));
    ASSERT_TRUE(QDir().mkpath(inner));
    ZipArchive::UnzipMatchingBytes(ZipTestArchives::build({{QString::fromUtf8(c.entry), QByteArray("payload")}}),
                                   QDir(inner).filePath(QString::fromUtf8(c.destination)), QString::fromUtf8(c.mask),
                                   1024);

    QStringList written;
    // Files are gathered from the folder root and from a, three and two levels above inner, so
    // that a write escaping inner shows as a path with parent steps.
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot))
        written << QStringLiteral("../../../") + name;
    for (const QString &name : QDir(inner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        written << name;
    for (const QString &name : QDir(folder.filePath(QStringLiteral("a"))).entryList(QDir::Files | QDir::NoDotAndDotDot))
        written << QStringLiteral("../../") + name;
    const QStringList expected = c.extractedAs ? QStringList{QString::fromUtf8(c.extractedAs)} : QStringList{};
    EXPECT_EQ(written, expected);
    if (c.extractedAs) {
        EXPECT_EQ(fileBytes(QDir(inner).filePath(QString::fromUtf8(c.extractedAs))), QByteArray("payload"));
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, UnzipMatching,
                         testing::Values(EntryCase{"expected", "1.bmp", "*.bmp", "1.bmp"},
                                         EntryCase{"lowerCaseRvf", "1.rvf", "*.RVF", "1.rvf", "1.rvf"},
                                         EntryCase{"upperCaseBmp", "1.BMP", "*.bmp", "1.bmp"},
                                         EntryCase{"otherExtension", "1.rvf", "*.bmp", nullptr},
                                         EntryCase{"otherProgram", "3.bmp", "*.bmp", nullptr},
                                         EntryCase{"nameInside", "11.bmp", "*.bmp", nullptr},
                                         EntryCase{"storedFolders", "x/y/1.bmp", "*.bmp", "1.bmp"},
                                         EntryCase{"parentFolders", "../../1.bmp", "*.bmp", "1.bmp"},
                                         EntryCase{"parentFoldersOtherName", "../../evil.bmp", "*.bmp", nullptr},
                                         EntryCase{"absolutePath", "/tmp/1.bmp", "*.bmp", "1.bmp"},
                                         EntryCase{"windowsPath", "C:\\..\\..\\1.bmp", "*.bmp", "1.bmp"},
                                         EntryCase{"parentOnly", "..", "*", nullptr},
                                         EntryCase{"folderEntry", "sub/", "*", nullptr}),
                         [](const testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

TEST(ZipSingleFile, PacksOneEntryUnderTheBaseNameAndFailsWithoutASource)
{
    TempProgramFolder folder;
    const QString source = folder.filePath(QStringLiteral("11.bmp"));
    const QString archive = folder.filePath(QStringLiteral("11b.zip"));
    writeFile(source, QByteArray(5000, 'p'));
    // The entry is stored under the source's base name, without its folder.
    ASSERT_TRUE(ZipArchive::ZipSingleFile(source, archive));
    const auto entries = ZipTestArchives::entries(fileBytes(archive));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].first, QStringLiteral("11.bmp"));
    EXPECT_EQ(entries[0].second, QByteArray(5000, 'p'));

    // A failure leaves no archive behind, not even the earlier one.
    EXPECT_FALSE(ZipArchive::ZipSingleFile(folder.filePath(QStringLiteral("none.bmp")), archive));
    EXPECT_FALSE(exists(archive));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("11b.zip*")}, QDir::Files), QStringList());
}

TEST(ZipReadEntry, ReadsOnlyTheNamedIntactEntryWithinTheLimit)
{
    TempProgramFolder folder;
    const QString archive = folder.filePath(QStringLiteral("book.xlsx"));
    writeFile(archive,
              ZipTestArchives::build({{"[Content_Types].xml", QByteArray("types")},
                                      {"xl/worksheets/sheet1.xml", QByteArray("<worksheet/>")},
                                      {"xl/empty.xml", QByteArray()}}));
    const QString badCrc = folder.filePath(QStringLiteral("bad.xlsx"));
    writeFile(badCrc, [] {
        QByteArray zip = ZipTestArchives::build({{"xl/a.xml", QByteArray(100, 'z')}});
        // Finds the central directory header; byte 16 after its signature begins the entry's
        // CRC-32 field in the zip format.
        const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
        zip[central + 16] = char(zip[central + 16] ^ 0xFF);
        return zip;
    }());
    struct Case
    {
        const char *name;
        QString archive;
        const char *entry;
        qint64 limit;
        std::optional<QByteArray> expected;
    };
    // Names match the whole stored path without regard to case. The limit is inclusive: five bytes
    // pass a limit of 5 and fail one of 4. An empty entry reads as an empty array, not as nothing.
    const Case cases[] = {
        {"topLevel", archive, "[Content_Types].xml", 1024, QByteArray("types")},
        {"inFolder", archive, "xl/worksheets/sheet1.xml", 1024, QByteArray("<worksheet/>")},
        {"empty", archive, "xl/empty.xml", 1024, QByteArray()},
        {"exactLimit", archive, "[Content_Types].xml", 5, QByteArray("types")},
        {"overLimit", archive, "[Content_Types].xml", 4, std::nullopt},
        {"baseNameOnly", archive, "sheet1.xml", 1024, std::nullopt},
        {"otherCase", archive, "XL/WORKSHEETS/SHEET1.XML", 1024, QByteArray("<worksheet/>")},
        {"missingEntry", archive, "xl/styles.xml", 1024, std::nullopt},
        {"missingArchive", folder.filePath(QStringLiteral("none.xlsx")), "xl/a.xml", 1024, std::nullopt},
        {"badCrc", badCrc, "xl/a.xml", 1024, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZipArchive::ReadEntry(c.archive, QString::fromUtf8(c.entry), c.limit), c.expected) << c.name;
}

TEST(UnzipMatchingFailures, ReportFailureAndRemoveTheDestination)
{
    TempProgramFolder folder;
    const QString destination = folder.filePath(QStringLiteral("1.bmp"));
    const QList<QPair<const char *, QByteArray>> cases = {
        {"empty", QByteArray("")},
        {"garbage", QByteArray("PK\x03\x04 garbage", 12)},
        {"tooLarge", ZipTestArchives::build({{"1.bmp", QByteArray(1025, 'z')}})},
        {"badCrc",
         [] {
             // The checksum recorded in the central directory no longer matches the content.
             QByteArray zip = ZipTestArchives::build({{"1.bmp", QByteArray(100, 'z')}});
             const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
             zip[central + 16] = char(zip[central + 16] ^ 0xFF);
             return zip;
         }()},
    };
    for (const auto &[name, bytes] : cases) {
        // A stale destination is written before each case, so removal is checked every time.
        writeFile(destination, QByteArray("stale"));
        EXPECT_FALSE(ZipArchive::UnzipMatchingBytes(bytes, destination, QStringLiteral("*.bmp"), 1024)) << name;
        EXPECT_FALSE(exists(destination)) << name;
    }
}

TEST(ReadEntry, ReadsTheEntryOfThatWholeNameOnly)
{
    TempProgramFolder folder;
    const QString archive = folder.filePath(QStringLiteral("book.xlsx"));
    writeFile(archive,
              ZipTestArchives::build({{"sheet1.xml", QByteArray("top")},
                                      {"xl/worksheets/sheet1.xml", QByteArray("first")},
                                      {"xl/worksheets/sheet2.xml", QByteArray("second")}}));
    struct Case
    {
        const char *name;
        std::optional<QByteArray> content;
    };
    // A bare file name reads the top-level entry and never one of the same name inside a folder.
    const Case cases[] = {
        {"xl/worksheets/sheet1.xml", QByteArray("first")},
        {"XL/Worksheets/Sheet2.XML", QByteArray("second")},
        {"sheet1.xml", QByteArray("top")},
        {"worksheets/sheet1.xml", std::nullopt},
        {"xl/worksheets/sheet3.xml", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZipArchive::ReadEntry(archive, QString::fromUtf8(c.name), 1024), c.content) << c.name;
}

TEST(ReadEntry, AnswersNothingForABrokenArchiveOrEntry)
{
    TempProgramFolder folder;
    const QString archive = folder.filePath(QStringLiteral("book.xlsx"));
    QByteArray badCrc = ZipTestArchives::build({{"a.xml", QByteArray(100, 'z')}});
    // Flips the first byte of the central directory's CRC-32 field, so that the content no longer
    // matches the checksum.
    badCrc[badCrc.indexOf(QByteArray("PK\x01\x02", 4)) + 16] ^= char(0xFF);
    const QList<QPair<const char *, QByteArray>> cases = {
        {"missing", QByteArray()},
        {"garbage", QByteArray("PK\x03\x04 garbage", 12)},
        {"tooLarge", ZipTestArchives::build({{"a.xml", QByteArray(1025, 'z')}})},
        {"badCrc", badCrc},
    };
    for (const auto &[name, bytes] : cases) {
        QFile::remove(archive);
        // For "missing" nothing is written, so the archive does not exist.
        if (QByteArray(name) != "missing")
            writeFile(archive, bytes);
        EXPECT_EQ(ZipArchive::ReadEntry(archive, QStringLiteral("a.xml"), 1024), std::nullopt) << name;
    }
}

} // namespace
