/*
 * Checks the preview built in this process against what a gateway simulator decoded from a sent
 * frame, and what the preview shows when a program has no page image. The fixture starts the
 * simulator with a state directory, points marqueelinkctl at it and adds display 甲 through the
 * ctl. It then configures this process's own database on the same SQLite file, so
 * LedScreen::forProgram reads the rows the ctl commands wrote. Each test runs the ctl commands
 * first and only then asks for the preview.
 */
#include "CtlDatabase.h"

#include "GatewaySimulatorProcess.h"

#include "data/Database.h"
#include "data/DatabaseTarget.h"
#include "programs/PagePalette.h"
#include "programs/ProgramFilePaths.h"
#include "transmission/sending/LedScreen.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <map>

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);

// A program made from a picture with marqueelinkctl and a gateway simulator that keeps the page each
// display decoded; this process reads the same database for the preview.
class LedPreviewSendTest : public CtlDatabase
{
protected:
    void SetUp() override
    {
        CtlDatabase::SetUp();
        ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
        writeGatewaySettings(gateway.port());
        expectSuccess({"display", "add", "--name", "甲", "--number", "BX-GP000001"});
        // The thread's connection is closed before configure, and again in TearDown, so that the
        // preview queries run on the folder's database file set here.
        Database::closeThreadConnection();
        Database::configure(
            DatabaseTarget{QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("marqueelink.db")), QString()});
    }

    void TearDown() override { Database::closeThreadConnection(); }

    // stateDir is declared before gateway, so it is initialised first and is ready when the
    // simulator gets it as --state-dir; swapping the two members would pass an empty path.
    QString stateDir = folder.filePath(QStringLiteral("gateway-state"));
    GatewaySimulatorProcess gateway{
        {QStringLiteral("--online"), QStringLiteral("BX-GP000001"), QStringLiteral("--state-dir"), stateDir}};
};

// Every colour of the page table, changing from one pixel to the next.
QImage patternedPicture()
{
    QImage picture(160, 112, QImage::Format_RGB32);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x)
            picture.setPixel(x, y, PagePalette::colours()[(x * 7 + y * 3 + x / 9) % PagePalette::kSize]);
    return picture;
}

TEST_F(LedPreviewSendTest, PreviewPageIsPixelIdenticalToWhatTheDisplayDecodedFromTheFrame)
{
    const QString picturePath = folder.filePath(QStringLiteral("pattern.png"));
    ASSERT_TRUE(patternedPicture().save(picturePath));
    ASSERT_EQ(ctl({"program", "add", "--name", "花纹", "--display", "甲", "--image", picturePath}).status, 0);
    const CtlOutcome sent = ctl({"send", "programs", "--display", "甲"});
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    // The simulator saves the page it decoded for BX-GP000001 as a PNG in its state directory;
    // converting it to RGB32 makes the pixel comparison with the preview exact.
    const QImage lit =
        QImage(QDir(stateDir).filePath(QStringLiteral("BX-GP000001.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(lit.size(), QSize(160, 112));

    // The cached page image gone: the preview, like a send, takes it from the program row.
    const ProgramFilePaths files(1);
    QFile::remove(files.pageImage());
    const LedScreenImage screen = LedScreen::forProgram(1, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_TRUE(screen.failure.isEmpty()) << screen.failure.toStdString();
    // The frame is 160×128, the 112-row page above a 16-row strip, so only the top 160×112 part is
    // compared with the decoded page.
    ASSERT_EQ(screen.frame.size(), QSize(160, 128));
    EXPECT_EQ(screen.frame.copy(0, 0, 160, 112), lit);

    // Counting colours keeps two equally blank pages from passing: black, red, green and yellow
    // must each cover more than 1000 of the 17,920 page pixels.
    std::map<QRgb, int> colours;
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x)
            ++colours[lit.pixel(x, y)];
    for (QRgb shown : {qRgb(0, 0, 0), kRed, qRgb(0, 255, 0), qRgb(255, 255, 0)})
        EXPECT_GT(colours[shown], 1000) << std::hex << shown;
}

TEST_F(LedPreviewSendTest, AProgramWithoutAPageImageShowsADarkPageTheReasonAndTheClockStrip)
{
    const LedScreenImage screen = LedScreen::forProgram(7, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // Program 7 was never added, so the preview reports the page image path it could not get, yet
    // still returns a full-size frame.
    EXPECT_EQ(screen.failure, QStringLiteral("获取节目文件失败:") + ProgramFilePaths(7).pageImage());
    ASSERT_EQ(screen.frame.size(), QSize(160, 128));
    int pageLit = 0;
    int stripLit = 0;
    // Page rows count every pixel that is not black and strip rows count only pure red, so the
    // test needs an all-dark page and more than 100 red pixels below row 112.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) {
            const QRgb pixel = screen.frame.pixel(x, y);
            if (y < 112)
                pageLit += pixel != qRgb(0, 0, 0);
            else
                stripLit += pixel == kRed;
        }
    EXPECT_EQ(pageLit, 0);
    EXPECT_GT(stripLit, 100);
}

} // namespace
