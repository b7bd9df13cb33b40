#include "EditorFixture.h"

#include "programs/BmpImageReader.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ui/LedPreviewView.h"
#include "programs/ui/LedTextEdit.h"
#include "transmission/sending/LedScreen.h"

#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

class LedPreviewTest : public EditorFixture
{
protected:
    // The colour of dot (x, y) of the screen in what the view shows at the zoom, and of the gap
    // after it.
    static QRgb dot(const QImage &shown, int x, int y, int zoom)
    {
        return shown.pixel(x * zoom + zoom / 2, y * zoom + zoom / 2);
    }
    static QRgb gap(const QImage &shown, int x, int y, int zoom)
    {
        return shown.pixel(x * zoom + zoom - 1, y * zoom + zoom - 1);
    }
};

// What the display lights for a colour of the saved page: red from a red component of 128 or
// more, green likewise.
QRgb lights(QRgb colour)
{
    return qRgb(qRed(colour) >= 128 ? 255 : 0, qGreen(colour) >= 128 ? 255 : 0, 0);
}

TEST_F(LedPreviewTest, PreviewCommandShowsTheLitScreenAtTheZoomWithTheClockStrip)
{
    openNew();
    ASSERT_NO_FATAL_FAILURE(saveGreenAndYellowText("早上好 LED", " 黄色"));

    trigger("mu_ledpreview");
    EXPECT_EQ(child<QTabWidget>("pgc_program")->currentWidget()->objectName(), "tst_ledpreview");
    auto *view = child<LedPreviewView>("img_ledscreen");
    auto *zoom = child<QSpinBox>("spn_ledzoom");
    EXPECT_EQ(view->zoom(), zoom->value());
    EXPECT_TRUE(child<QLabel>("lbl_ledfailure")->text().isEmpty());
    zoom->setValue(5);
    ASSERT_EQ(view->zoom(), 5);
    ASSERT_EQ(view->frame().size(), QSize(160, 128));
    ASSERT_EQ(view->size(), QSize(800, 640));
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The page: every dot as the saved page image lights it, black between the dots.
    QFile file(ProgramFilePaths(editor->session().programId).pageImage());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage saved = BmpImageReader::read(file.readAll(), nullptr).convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x) {
            const QRgb expected = lights(saved.pixel(x, y));
            ASSERT_EQ(dot(shown, x, y, 5), expected == kBlack ? LedPreviewView::kUnlit : expected) << x << "," << y;
            ASSERT_EQ(gap(shown, x, y, 5), kBlack) << x << "," << y;
            lit += expected != kBlack;
        }
    EXPECT_GT(lit, 100);

    // The strip at the fixture's 10:20: the second character of "10:20", a zero, starts at x 125 + 6, y 2 of the strip;
    // its rows are the first glyph of the time-area font: FF FF 8F 77 77 77 77 77 77 8F FF FF.
    const unsigned char zero[] = {0xFF, 0xFF, 0x8F, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x8F, 0xFF, 0xFF};
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 6; ++column) {
            const bool on = !(zero[row] & (0x80 >> column));
            EXPECT_EQ(dot(shown, 131 + column, 112 + 2 + row, 5), on ? kRed : LedPreviewView::kUnlit)
                << column << "," << row;
        }
}

// The dots lit on a screen's page.
int litDots(const QImage &frame)
{
    int lit = 0;
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x)
            lit += frame.pixel(x, y) != kBlack;
    return lit;
}

// The previews show the page as it stands in the editor, before any save, and follow the edits
// while they are shown; once saved, the stored page gives the same screen.
TEST_F(LedPreviewTest, ThePreviewsFollowTheUnsavedPageAsItIsEdited)
{
    openNew();
    type("未保存");
    trigger("mu_ledpreview");
    EXPECT_EQ(child<QTabWidget>("pgc_program")->currentWidget()->objectName(), "tst_ledpreview");
    auto *view = child<LedPreviewView>("img_ledscreen");
    ASSERT_FALSE(view->frame().isNull());
    const int before = litDots(view->frame());
    EXPECT_GT(before, 20);
    EXPECT_FALSE(child<QLabel>("img_led")->pixmap().isNull());

    const QImage typed = view->frame();
    editor->editArea()->insertPlainText(QStringLiteral("，再加几个字"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->frame() != typed; }, 2000)) << "the screen did not follow the edit";
    EXPECT_GT(litDots(view->frame()), before);

    const QImage unsaved = view->frame();
    setName(QStringLiteral("节目"));
    ASSERT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(
        LedScreen::forProgram(editor->session().programId, QDateTime::currentDateTime()).frame.copy(0, 0, 160, 112),
        unsaved.copy(0, 0, 160, 112));
}

} // namespace
