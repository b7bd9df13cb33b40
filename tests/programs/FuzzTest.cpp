/*
 * Feeds thousands of mutated inputs to three readers: the bitmap-to-display converter, the program
 * document deserialiser and the matching unzip. Each reader must either succeed completely or fail
 * cleanly. A seeded Mutator derives every input from a few valid seeds, so most inputs stay close
 * to well-formed files and reach past the first checks of each parser. Each test also counts
 * successes, so a reader that rejected every input could not pass.
 */
#include "BmpBuilder.h"
#include "PageDocuments.h"
#include "TempProgramFolder.h"
#include "ZipTestArchives.h"

#include "programs/DisplayDataConverter.h"
#include "programs/PageImageRenderer.h"
#include "programs/ProgramDocumentFile.h"
#include "documents/ZipArchive.h"

#include <QDir>
#include <QTextTable>

#include <random>

#include <gtest/gtest.h>

namespace {

// Seeded, so that a failure is reproduced by running the test again.
class Mutator final
{
public:
    explicit Mutator(unsigned seed)
        : m_random(seed)
    {
    }

    // Returns a uniform value in [0, bound - 1]. A bound of 0 or 1 collapses the range to [0, 0],
    // so callers may pass the size of an empty array and get 0.
    int below(int bound) { return std::uniform_int_distribution<int>(0, std::max(0, bound - 1))(m_random); }

    // headerSize is the span of leading bytes that case 2 writes into: 54 for the bitmaps, 30 for
    // the archives, 64 for the documents.
    QByteArray mutate(QByteArray bytes, int headerSize)
    {
        switch (below(5)) {
        case 0: // flip a few bytes anywhere
            // Changes between 1 and 8 bytes; the emptiness check keeps below(0) from indexing an
            // empty array.
            for (int i = below(8) + 1; i > 0 && !bytes.isEmpty(); --i)
                bytes[below(bytes.size())] = char(below(256));
            break;
        case 1: // cut the file short
            // The new length is below the old one, so the file always loses at least its last
            // byte, unless it was already empty.
            bytes.truncate(below(bytes.size()));
            break;
        case 2: // overwrite a 32-bit field of the header with an extreme value
            if (bytes.size() >= headerSize && headerSize >= 4) {
                // The last candidate is a random value below 2^20, so plausible sizes are tried
                // next to the boundary values.
                const quint32 extremes[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, quint32(below(1 << 20))};
                // Offsets run from 0 to headerSize - 4, so the 4-byte write stays inside the
                // header; for 54 that is 0 to 50.
                qToLittleEndian<quint32>(extremes[below(6)], bytes.data() + below(headerSize - 3));
            }
            break;
        case 3: // random bytes behind a valid beginning
            // Up to 63 bytes; when below(64) yields 0 the seed passes through unchanged, which
            // helps keep the success count up.
            for (int i = below(64); i > 0 && !bytes.isEmpty(); --i)
                bytes[below(bytes.size())] = char(below(256));
            break;
        default: // noise of its own
            bytes = QByteArray(below(400), '\0');
            for (char &c : bytes)
                c = char(below(256));
            // Half of the noise files start with the bitmap signature, so the reader gets past its
            // first check.
            if (bytes.size() >= 2 && below(2) == 0)
                bytes.replace(0, 2, "BM");
            break;
        }
        return bytes;
    }

private:
    // One generator serves every call, so the inputs depend on the seed and on the order of calls.
    std::mt19937 m_random;
};

TEST(Fuzz, BitmapReaderEitherConvertsAWholePageOrRejects)
{
    // The seeds cover 1, 4, 8, 16, 24 and 32 bits per pixel, from 3 by 3 up to the full 160 by 112
    // page.
    const QList<QByteArray> seeds = {
        BmpBuilder::build(160, 112, 4, [](int x, int y) { return (x + y) % 16; }),
        BmpBuilder::build(7, 5, 24, [](int x, int) { return x * 0x102030u; }),
        BmpBuilder::build(33, 3, 1, [](int x, int) { return x % 2; }),
        BmpBuilder::build(9, 9, 8, [](int x, int y) { return x * y; }),
        BmpBuilder::build(5, 4, 16, [](int x, int) { return 0xF800u >> x; }),
        BmpBuilder::build(3, 3, 32, [](int, int y) { return 0xFF00u << y; }),
    };
    Mutator mutator(20261213);
    int converted = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray file = mutator.mutate(seeds[i % seeds.size()], 54);
        const DisplayData data = DisplayDataConverter::convert(file, 160, 112);
        if (data.ok()) {
            ++converted;
            // Every accepted file yields the same full-page size, whatever its depth or
            // dimensions; the iteration index is printed to find the input again.
            ASSERT_EQ(data.count, 4480) << i;
            ASSERT_EQ(data.bytes.size(), 4480) << i;
        } else {
            // A rejected file carries a zero count and a single byte, never part of a page.
            ASSERT_EQ(data.count, 0) << i;
            ASSERT_EQ(data.bytes.size(), 1) << i;
        }
    }
    // The mutations leave many files readable; a reader that refused everything would fail here.
    EXPECT_GT(converted, 300);
}

TEST(Fuzz, DocumentReaderNeverCrashesAndWhatItLoadsCanBeDrawn)
{
    // The seed mixes wide and narrow characters, a table with a merged cell, coloured cell text
    // and an embedded image, so the mutations reach each of these parts of the format.
    auto document = PageDocuments::withText(QStringLiteral("节目 text"), PageDocuments::text(Qt::yellow));
    QTextCursor cursor(document.get());
    cursor.movePosition(QTextCursor::End);
    QTextTable *table = cursor.insertTable(2, 3);
    table->mergeCells(0, 0, 2, 1);
    table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("c"), PageDocuments::text(Qt::green));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("p"));
    // Places the cursor just after the table, so that the image goes into the block that follows
    // it.
    cursor.setPosition(table->lastPosition() + 1);
    cursor.insertImage(image);
    const QByteArray seed = ProgramDocumentFile::serialise(*document);

    Mutator mutator(4242);
    int loaded = 0;
    for (int i = 0; i < 600; ++i) {
        QTextDocument target;
        target.setTextWidth(160);
        const auto report = ProgramDocumentFile::deserialise(mutator.mutate(seed, 64), target);
        if (report.ok) {
            ++loaded;
            if (i % 10 == 0) {
                // Only every tenth loaded document is drawn, to keep the loop short; each must
                // still come out as a full page.
                ASSERT_EQ(PageImageRenderer::renderPage(target).size(), QSize(160, 112));
            }
        } else {
            // A failed load must explain itself and leave the target empty, with nothing half
            // loaded.
            ASSERT_FALSE(report.error.isEmpty());
            ASSERT_TRUE(target.isEmpty());
        }
    }
    EXPECT_GT(loaded, 0);
}

TEST(Fuzz, ArchiveReaderWritesOnlyIntoItsFolder)
{
    TempProgramFolder folder;
    const QString temp = folder.filePath(QStringLiteral("x/Temp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    // The seed holds the wanted entry, one named with a parent step and one in a subfolder with an
    // upper-case extension.
    const QByteArray seed = ZipTestArchives::build(
        {{"1.bmp", QByteArray(2000, 'a')}, {"../2.bmp", QByteArray("bb")}, {"d/3.BMP", QByteArray(300, 'c')}});
    Mutator mutator(777);
    int extracted = 0;
    for (int i = 0; i < 500; ++i) {
        ZipArchive::UnzipMatchingBytes(mutator.mutate(seed, 30), QDir(temp).filePath(QStringLiteral("1.bmp")),
                                       QStringLiteral("*.bmp"), 4096);
        // Counts the rounds in which the destination file exists after the call.
        extracted += QDir(temp).exists(QStringLiteral("1.bmp"));
    }
    EXPECT_GT(extracted, 0);
    // Nothing may appear beside x, nor beside Temp inside it, whatever entry names the mutations
    // produce.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"x"});
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("x"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Temp"});
    for (const QString &name : QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_EQ(name, QStringLiteral("1.bmp"));
}

} // namespace
