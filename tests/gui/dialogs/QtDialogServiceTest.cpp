/*
 * Tests the dialog layer. QtDialogService::buildMessageBox turns DialogService captions, icons and
 * button flags into a QMessageBox. Tfrm_Sd_Inputbox prompts for text, and CommandGuard runs a
 * command and routes any exception to the error box. BasicColourDialog offers only the basic
 * colours. Widgets are found by their object names and driven with click. CommandGuard's test
 * installs ScriptedDialogService, which records what would have been shown.
 */
#include "gui/dialogs/BasicColourDialog.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/QtDialogService.h"
#include "gui/dialogs/Tfrm_Sd_Inputbox.h"

#include "ScriptedDialogService.h"

#include "common/AppError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct BoxCase
{
    int buttons;
    QStringList texts; // in the order of the standard buttons asked for
};

TEST(QtDialogService, MessageBoxButtonsSpeakChinese)
{
    using B = DialogService::Button;
    // The NoButton row shows that a box asked for no buttons still gets an OK button.
    const BoxCase cases[] = {
        {B::Ok, {"确定"}},
        {B::Yes | B::No, {"是", "否"}},
        {B::Ok | B::Cancel, {"确定", "取消"}},
        {B::Yes | B::No | B::Cancel, {"是", "否", "取消"}},
        {B::NoButton, {"确定"}},
    };
    for (const BoxCase &c : cases) {
        const auto box = QtDialogService::buildMessageBox("提示", "正文", DialogService::Icon::Question, c.buttons);
        QStringList texts;
        // The DialogService flags are cast straight to QMessageBox::StandardButton, so the test
        // relies on their values matching. button() returns null for a button the box does not
        // have.
        for (int b : {B::Yes, B::No, B::Ok, B::Cancel})
            if (QAbstractButton *button = box->button(QMessageBox::StandardButton(b)))
                texts << button->text();
        QStringList expected = c.texts;
        // Both lists are sorted, so only which buttons exist is compared, not their order.
        std::sort(expected.begin(), expected.end());
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, expected) << c.buttons;
        EXPECT_EQ(box->windowTitle(), "提示");
        EXPECT_EQ(box->text(), "正文");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
    }
}

TEST(QtDialogService, TheDefaultButtonIsTheOneAsked)
{
    const int buttons = DialogService::Yes | DialogService::No | DialogService::Cancel;
    const auto chosen = QtDialogService::buildMessageBox("文字背景色", "透明？", DialogService::Icon::Question, buttons,
                                                         DialogService::Cancel);
    EXPECT_EQ(chosen->defaultButton(), chosen->button(QMessageBox::Cancel));
}

TEST(QtDialogService, ClickedButtonIsTheAnswer)
{
    const auto box = QtDialogService::buildMessageBox("确认!", "继续？", DialogService::Icon::Question,
                                                      DialogService::Yes | DialogService::No);
    box->show();
    box->button(QMessageBox::No)->click();
    // result() equals DialogService::No, which again relies on the flag values matching
    // QMessageBox's.
    EXPECT_EQ(box->result(), DialogService::No);
}

TEST(Tfrm_Sd_Inputbox, DefaultsAndGivenTexts)
{
    // Empty strings fall back to the default title, prompt and button texts. The title and prompt
    // defaults differ only in their colon.
    Tfrm_Sd_Inputbox defaults("", "", "");
    EXPECT_EQ(defaults.windowTitle(), "请输入:");
    EXPECT_EQ(defaults.findChild<QLabel *>("lbl_prompt")->text(), "请输入：");
    EXPECT_EQ(defaults.findChild<QPushButton *>("btn_ok")->text(), "确定");
    EXPECT_EQ(defaults.findChild<QPushButton *>("btn_cancel")->text(), "取消");

    Tfrm_Sd_Inputbox given("分组", "组名：", "东区");
    EXPECT_EQ(given.windowTitle(), "分组");
    EXPECT_EQ(given.findChild<QLabel *>("lbl_prompt")->text(), "组名：");
    EXPECT_EQ(given.text(), "东区");
}

TEST(Tfrm_Sd_Inputbox, OkAcceptsTheTextCancelRejects)
{
    Tfrm_Sd_Inputbox box("", "", "");
    box.show();
    box.findChild<QLineEdit *>("edt_text")->setText("新名称");
    box.findChild<QPushButton *>("btn_ok")->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(box.text(), "新名称");

    // The same box is shown again after an accept, so cancelling must change the result to
    // Rejected.
    box.show();
    box.findChild<QPushButton *>("btn_cancel")->click();
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

TEST(CommandGuard, ErrorEndsOnlyTheCommandAndIsShownInTheErrorBox)
{
    ScriptedDialogService::Installed dialogs;
    // The wait cursor set here must be gone once the failed command returns; no override cursor
    // may remain.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EXPECT_FALSE(CommandGuard::run([] { throw AppError("保存失败"); }));
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, "错误!");
    EXPECT_EQ(dialogs->asked()[0].text, "保存失败");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An exception that is not an AppError is shown too, with its what() text.
    EXPECT_FALSE(CommandGuard::run([] { throw std::runtime_error("plain"); }));
    EXPECT_EQ(dialogs->asked().last().text, "plain");

    bool ran = false;
    EXPECT_TRUE(CommandGuard::run([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    // A command that succeeds shows nothing, so the count stays at the two errors.
    EXPECT_EQ(dialogs->asked().size(), 2);
}

// A title bar holds the caption beside the window icon and its buttons; the text is never cut or wrapped.
TEST(QtDialogService, MessageBoxesAreAsWideAsTheirCaptionAndLongestTextLine)
{
    struct Case
    {
        const char *caption;
        const char *text;
    };
    const Case cases[] = {
        {"请确认对以下显示屏操作：发送定时开关机", "好"},
        {"信息",
         "完成修改所有显示屏定时开关电信息，请及时发送至显示屏生效。完成修改所有显示屏亮度值，请及时发送至显示屏生效"
         "。"},
        {"错误!", "导出失败：/home/operator/Documents/显示屏管理系统操作日志.xlsx\n无法创建文件"},
    };
    for (const Case &c : cases) {
        const auto box =
            QtDialogService::buildMessageBox(c.caption, c.text, DialogService::Icon::Information, DialogService::Ok);
        box->show();
        QApplication::processEvents();
        const QFontMetrics metrics(QApplication::font());
        // The 100 pixels allow for the window icon and the title-bar buttons beside the caption.
        EXPECT_GE(box->width(), metrics.horizontalAdvance(c.caption) + 100) << c.caption;
        const auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        const QStringList lines = QString(c.text).split('\n');
        for (const QString &line : lines)
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(line)) << c.caption;
        // A label shorter than lines+1 line spacings means no line broke in two.
        EXPECT_LT(label->height(), (lines.size() + 1) * label->fontMetrics().lineSpacing())
            << "a line wrapped: " << c.caption;
        box->hide();
    }
}

} // namespace

namespace {

TEST(BasicColourDialog, OffersTheBasicColoursAndNothingToDefineOthers)
{
    // Basic colour 5 is given as the initial colour, so its swatch should start checked.
    const QColor initial = QColorDialog::standardColor(5);
    BasicColourDialog dialog(initial);
    const QList<QToolButton *> swatches = dialog.findChildren<QToolButton *>();
    // There is one QToolButton per basic colour, and exactly two push buttons. No line edit or
    // spin box exists for entering another colour.
    EXPECT_EQ(swatches.size(), BasicColourDialog::kColours);
    EXPECT_TRUE(dialog.findChildren<QLineEdit *>().isEmpty()) << "no colour can be typed in";
    EXPECT_TRUE(dialog.findChildren<QSpinBox *>().isEmpty());
    EXPECT_EQ(dialog.findChildren<QPushButton *>().size(), 2);
    // Swatch names carry the QColorDialog::standardColor index, so "swatch17" selects
    // standardColor(17).
    EXPECT_TRUE(dialog.findChild<QToolButton *>("swatch5")->isChecked());
    EXPECT_EQ(dialog.selectedColour(), initial);

    dialog.findChild<QToolButton *>("swatch17")->click();
    EXPECT_EQ(dialog.selectedColour(), QColorDialog::standardColor(17));
    // Picking one swatch unchecks the one picked before.
    EXPECT_FALSE(dialog.findChild<QToolButton *>("swatch5")->isChecked());
}

TEST(BasicColourDialog, KeepsAColourOutsideTheBasicOnesUntilOneIsPicked)
{
    // An initial colour that is not one of the basic ones checks no swatch and is returned
    // unchanged until a swatch is clicked.
    BasicColourDialog dialog(QColor(1, 2, 3));
    for (QToolButton *swatch : dialog.findChildren<QToolButton *>())
        EXPECT_FALSE(swatch->isChecked()) << swatch->objectName().toStdString();
    EXPECT_EQ(dialog.selectedColour(), QColor(1, 2, 3));
}

} // namespace
