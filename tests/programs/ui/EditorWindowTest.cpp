/*
 * Drives one program editor window through the fixture to check its defaults, focus, close
 * questions, undo captions, formatting controls, saving and picture handling. Each test arranges
 * what the editor reads before it opens: database rows through addProgram, checked displays
 * through selectDisplays, a blocked document file. It then calls openNew or openExisting. Dialog
 * answers are queued before the action that asks, and askedTexts or asked then show which
 * questions appeared and in what order. The parameterised suites run one body over case tables,
 * and each table's title field names its instances.
 */
#include "EditorFixture.h"

#include "QtPrinters.h"

#include "data/SqlStatement.h"
#include "programs/BmpImageReader.h"
#include "programs/PagePalette.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ui/EditorCanvas.h"
#include "programs/ui/EditorFiles.h"
#include "programs/ui/LedTextEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTextTable>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

using EditorWindowTest = EditorFixture;

// Question shown on closing with unsaved changes; the close tests compare the asked texts against
// it to tell whether it appeared.
const QString kCloseQuestion = QStringLiteral("您修改了节目信息，是否保存再退出？");

TEST_F(EditorWindowTest, NewProgramOpensWithItsDefaults)
{
    openNew(160, 112);
    EXPECT_EQ(editor->windowTitle(), "节目编辑");
    // The effect box holds 38 entries, so index 37 is the last one, while a new program starts on
    // index 1.
    EXPECT_EQ(child<QComboBox>("CboModel1")->count(), 38);
    EXPECT_EQ(child<QComboBox>("CboModel1")->itemText(37), "中间向四周(矩形)");
    EXPECT_EQ(child<QComboBox>("CboModel1")->currentIndex(), 1);
    // 62 movement entries whose texts are their own indexes, so the last, at index 61, reads "61".
    EXPECT_EQ(child<QComboBox>("CboMove1")->count(), 62);
    EXPECT_EQ(child<QComboBox>("CboMove1")->itemText(61), "61");
    // A new program starts with a time of 16, and the box allows up to 255.
    EXPECT_EQ(child<QSpinBox>("EdtTime1")->value(), 16);
    EXPECT_EQ(child<QSpinBox>("EdtTime1")->maximum(), 255);
    EXPECT_EQ(child<QComboBox>("cmbFont")->currentText(), "宋体");
    // Filling in the defaults leaves the session unmodified, which the "unchanged" close case
    // relies on when it expects no question.
    EXPECT_FALSE(editor->session().modified);
}

TEST_F(EditorWindowTest, TextAreaInsideTheFrameIsExactlyTheProgramAreaAtTheZoom)
{
    openNew(96, 48);
    LedTextEdit *area = editor->editArea();
    for (int zoom : {1, 4}) {
        editor->findChild<EditorCanvas *>()->chooseZoom(zoom);
        // The frame adds 2 pixels on each side: at zoom 4 a 96 x 48 area is 388 x 196 outside and
        // its viewport is 384 x 192.
        EXPECT_EQ(area->size(), QSize(96 * zoom + 4, 48 * zoom + 4)) << zoom;
        EXPECT_EQ(area->viewport()->size(), QSize(96 * zoom, 48 * zoom)) << zoom;
        EXPECT_EQ(area->document()->textWidth(), 96) << "laid out at 1:1 whatever the zoom";
    }
    // A new page has margins of 3 on the left, top and right, and none at the bottom.
    EXPECT_EQ(area->pageMargin(LedTextEdit::Margin::Left), 3);
    EXPECT_EQ(area->pageMargin(LedTextEdit::Margin::Top), 3);
    EXPECT_EQ(area->pageMargin(LedTextEdit::Margin::Right), 3);
    EXPECT_EQ(area->pageMargin(LedTextEdit::Margin::Bottom), 0);
}

// One way of opening the editor: title names the instance, existing picks a stored program over a
// new one, and focused is the object name expected to hold the focus.
struct OpeningCase
{
    const char *title;
    bool existing;
    const char *focused;
};

class OpeningTest : public EditorFixture, public ::testing::WithParamInterface<OpeningCase>
{
protected:
    // Opens the editor as the case says, then waits until its window is active so that
    // QApplication::focusWidget reports a widget of this window.
    void openActive()
    {
        if (GetParam().existing) {
            // Program 1 is written as a row first, so openExisting has something to load.
            addProgram(1, "节目", 1);
            openExisting(1, "节目");
        } else {
            openNew();
        }
        editor->activateWindow();
        // An ASSERT here only returns from openActive; the calling test goes on, and its own
        // checks then fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
};

TEST_P(OpeningTest, FocusIsInTheNameForANewProgramAndInThePageForAnExistingOne)
{
    openActive();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), GetParam().focused);
}

// Passing through the font box without choosing a font leaves the focus where the operator puts it:
// a click into the name box and the typed name stay there, not in the page.
TEST_P(OpeningTest, TypedNameLandsInTheNameBoxAfterTheFontBoxHadTheFocus)
{
    openActive();
    auto *name = child<QLineEdit>("edt_name");
    name->clear();
    // The focus passes through the font box without a font being chosen there, then a real click
    // moves it to the name box.
    child<QComboBox>("cmbFont")->setFocus();
    QTest::mouseClick(name, Qt::LeftButton);
    // Keys go to whatever holds the focus now, so a focus taken back by the page would put the
    // text into the editing area instead of the name.
    QTest::keyClicks(QApplication::focusWidget(), "Evening");
    EXPECT_EQ(name->text(), "Evening");
    EXPECT_FALSE(editor->editArea()->toPlainText().contains("Evening"));
}

TEST_P(OpeningTest, UndoAndRedoKeepTheirOpeningCaptionsUntilTheFirstChange)
{
    openActive();
    const auto captions = [this] {
        return QStringList{child<QAction>("mu_undo")->text(), child<QAction>("mu_redo")->text()};
    };
    // Captions before any edit; undo starts disabled.
    EXPECT_EQ(captions(), (QStringList{"撤销键入", "重复键入"}));
    EXPECT_FALSE(child<QAction>("mu_undo")->isEnabled());
    // One typed key followed by an undo leaves the undo caption with no action name, while redo
    // names the typing.
    type("a");
    trigger("mu_undo");
    EXPECT_EQ(captions(), (QStringList{"撤消 ", "重复 输入"}));
    // Clearing the document brings both captions back to their opening texts.
    trigger("mu_clear");
    EXPECT_EQ(captions(), (QStringList{"撤销键入", "重复键入"}));
}

// Instances take their names from the title field, here "new" and "existing".
INSTANTIATE_TEST_SUITE_P(Programs, OpeningTest,
                         ::testing::Values(OpeningCase{"new", false, "edt_name"},
                                           OpeningCase{"existing", true, "REdit"}),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(EditorWindowTest, FontBoxUsedGivesTheFocusBackToThePage)
{
    openNew();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    auto *fonts = child<QComboBox>("cmbFont");
    fonts->setFocus();
    const QString before = fonts->currentText();
    // Key_Down on a closed combo box selects the next font, which is a real choice, unlike the
    // focus pass in the test above.
    QTest::keyClick(fonts, Qt::Key_Down);
    ASSERT_NE(fonts->currentText(), before);
    // After the choice the focus is back in the page, and the caret's format carries the chosen
    // family.
    EXPECT_EQ(QApplication::focusWidget(), editor->editArea());
    EXPECT_EQ(editor->editArea()->currentCharFormat().fontFamilies().toStringList().value(0), fonts->currentText());
}

// change says whether the name is edited first, answer is the queued reply to the close question,
// and closes and saves give the expected window state and program row count.
struct CloseCase
{
    const char *title;
    bool change;
    int answer;
    bool closes;
    bool saves;
};

class CloseQuestionTest : public EditorFixture, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseQuestionTest, AsksOnlyAfterAChange)
{
    const CloseCase &c = GetParam();
    openNew();
    if (c.change)
        setName("节目");
    // Queued even when no question should come; the "unchanged" case then checks that the question
    // was never asked.
    dialogs->answerNext(c.answer);
    editor->close();

    EXPECT_EQ(dialogs->askedTexts().contains(kCloseQuestion), c.change);
    EXPECT_EQ(editor->isVisible(), !c.closes);
    // Only the Yes answer saves, leaving one program row; No and Cancel leave none.
    EXPECT_EQ(programCount(), c.saves ? 1 : 0);
}

// Unchanged closes silently, Cancel keeps the window open, No closes without a row and Yes closes
// after saving.
INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestionTest,
                         ::testing::Values(CloseCase{"unchanged", false, DialogService::Yes, true, false},
                                           CloseCase{"cancel", true, DialogService::Cancel, false, false},
                                           CloseCase{"no", true, DialogService::No, true, false},
                                           CloseCase{"yes", true, DialogService::Yes, true, true}),
                         [](const auto &info) { return std::string(info.param.title); });

// A way to ask for the close while a save is running: the close button or the Escape key.
struct CloseDuringSaveCase
{
    const char *title;
    std::function<void(TfrmEditInfo &)> close;
};

class CloseDuringSaveTest : public EditorFixture, public ::testing::WithParamInterface<CloseDuringSaveCase>
{
};

TEST_P(CloseDuringSaveTest, WaitsForTheSaveToEndAndStartsNoSecondOne)
{
    // Two displays are checked, so the save is expected to write two link rows.
    selectDisplays({3, 4});
    openNew();
    setName("节目");
    // Were the close question asked while the save runs, Yes would start a second save inside it.
    dialogs->answerNext(DialogService::Yes);
    // A zero-delay timer fires only when the event loop runs, so the close request arrives inside
    // TBtSaveClick while the save is under way.
    QTimer::singleShot(0, editor.get(), [this] { GetParam().close(*editor); });

    EXPECT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(programNames(), QStringList{"节目"});
    // The first program saved in the fresh database has id 1.
    EXPECT_EQ(links(1).size(), 2);
    // A single success message shows that no second save ran inside the first.
    EXPECT_EQ(dialogs->askedTexts().count("节目信息保存成功！"), 1);
    EXPECT_FALSE(dialogs->askedTexts().contains(kCloseQuestion));
    EXPECT_FALSE(editor->isVisible()) << "the close is carried out once the save has ended";
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringSaveTest,
                         ::testing::Values(CloseDuringSaveCase{"close_button", [](TfrmEditInfo &e) { e.close(); }},
                                           CloseDuringSaveCase{"escape_key",
                                                               [](TfrmEditInfo &e) {
                                                                   // Escape is sent to the window itself, the same way
                                                                   // the escape test below sends it.
                                                                   QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape,
                                                                                    Qt::NoModifier);
                                                                   QApplication::sendEvent(&e, &escape);
                                                               }}),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(EditorWindowTest, CloseDuringAFailedSaveAsksAboutTheChangesAfterIt)
{
    selectDisplays({3});
    // With program 1's document file unwritable, the save of the new program fails.
    blockDocumentFile(1);
    openNew();
    setName("节目");
    dialogs->answerNext(DialogService::Ok);     // "节目信息保存失败！"
    dialogs->answerNext(DialogService::Cancel); // the close question, once the save has ended
    QTimer::singleShot(0, editor.get(), [this] { editor->close(); });

    EXPECT_FALSE(editor->TBtSaveClick());
    // The failure message comes first, and the close question is asked only after the failed save
    // has ended.
    EXPECT_EQ(dialogs->askedTexts(), (QStringList{"节目信息保存失败！", kCloseQuestion}));
    // The Cancel answer keeps the window open, and no program row exists.
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(programCount(), 0);
}

TEST_F(EditorWindowTest, EscapeAsksLikeTheCloseButton)
{
    openNew();
    setName("节目");
    dialogs->answerNext(DialogService::Cancel);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape on the window must raise the same close question as the close button, and Cancel
    // keeps the window.
    QApplication::sendEvent(editor.get(), &escape);
    EXPECT_EQ(dialogs->askedTexts(), QStringList{kCloseQuestion});
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(EditorWindowTest, EveryAttributeControlSetsTheModifiedFlagAndASaveClearsIt)
{
    openNew();
    // One change per attribute control, applied in turn after a save.
    const std::function<void()> changes[] = {
        [&] { child<QComboBox>("CboModel1")->setCurrentIndex(7); },
        [&] { child<QComboBox>("CboMove1")->setCurrentIndex(3); },
        [&] { child<QSpinBox>("EdtTime1")->setValue(3); },
        [&] { child<QDateTimeEdit>("dtEndTime")->setTime(QTime(1, 2, 3)); },
        [&] { type("a"); },
    };
    // The name is set once so every save succeeds; each round saves, checks the flag is cleared,
    // then applies the next change and checks the flag is set.
    setName("节目");
    for (const auto &change : changes) {
        ASSERT_TRUE(editor->TBtSaveClick());
        EXPECT_FALSE(editor->session().modified);
        change();
        EXPECT_TRUE(editor->session().modified);
    }
}

TEST_F(EditorWindowTest, IndentStaysBetweenZeroAndTwoHundred)
{
    openNew();
    type("abc");
    const auto indent = [&] { return editor->editArea()->textCursor().blockFormat().leftMargin(); };
    for (int click = 1; click <= 12; ++click) {
        trigger("TBtIndentMore");
        // Each click adds 20 up to a cap of 200: click 10 reaches 200, and clicks 11 and 12 stay
        // there.
        EXPECT_EQ(indent(), std::min(20 * click, 200)) << click;
    }
    for (int click = 1; click <= 12; ++click) {
        trigger("TBtIndentLess");
        // On the way back, click 10 reaches 0, and further clicks stay at 0.
        EXPECT_EQ(indent(), std::max(200 - 20 * click, 0)) << click;
    }
}

TEST_F(EditorWindowTest, AlignmentButtonsFollowTheCaret)
{
    openNew();
    type("abc");
    trigger("TBtRight");
    QTextCursor cursor = editor->editArea()->textCursor();
    // The new block has a default format and so is left aligned; moving the caret into it must
    // switch the checked button.
    cursor.insertBlock(QTextBlockFormat());
    editor->editArea()->setTextCursor(cursor);
    EXPECT_TRUE(child<QAction>("TBtLeft")->isChecked());
    // Back at the start, the caret is in the right-aligned first paragraph again.
    cursor.movePosition(QTextCursor::Start);
    editor->editArea()->setTextCursor(cursor);
    EXPECT_TRUE(child<QAction>("TBtRight")->isChecked());
}

// One undoable action and its expected undo caption; prepare runs before the HTML snapshot, so its
// setup is not part of the step that is undone.
struct UndoCase
{
    const char *title;
    std::function<void(EditorFixture &)> action;
    const char *undoCaption;
    std::function<void(EditorFixture &)> prepare = [](EditorFixture &) {};
};

class UndoCaptionTest : public EditorFixture, public ::testing::WithParamInterface<UndoCase>
{
};

void selectAll(EditorFixture &f)
{
    f.editor->editArea()->selectAll();
}

TEST_P(UndoCaptionTest, NamesTheLastActionAndRedoNamesTheUndoneOne)
{
    openNew();
    type("ab");
    // Two typed keys give the typing caption that every case starts from.
    ASSERT_EQ(child<QAction>("mu_undo")->text(), "撤消 输入");
    GetParam().prepare(*this);
    // Snapshot taken after prepare and before the action; undo must restore exactly this HTML.
    const QString before = editor->editArea()->toHtml();
    GetParam().action(*this);
    EXPECT_EQ(child<QAction>("mu_undo")->text(), GetParam().undoCaption);
    EXPECT_TRUE(child<QAction>("mu_undo")->isEnabled());

    trigger("mu_undo");
    // The redo caption is the undo caption with its leading word swapped for the redo word.
    EXPECT_EQ(child<QAction>("mu_redo")->text(), QString(GetParam().undoCaption).replace("撤消", "重复"));
    EXPECT_EQ(editor->editArea()->toHtml(), before);
    trigger("mu_redo");
    // Redo restores the action, and the undo caption names it again.
    EXPECT_EQ(child<QAction>("mu_undo")->text(), GetParam().undoCaption);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, UndoCaptionTest,
    ::testing::Values(UndoCase{"bold",
                               [](EditorFixture &f) {
                                   selectAll(f);
                                   f.trigger("TBtBold");
                               },
                               "撤消 改变文字样式"},
                      UndoCase{"colour",
                               [](EditorFixture &f) {
                                   selectAll(f);
                                   f.trigger("TBtGreen");
                               },
                               "撤消 改变文字样式"},
                      UndoCase{"indent", [](EditorFixture &f) { f.trigger("TBtIndentMore"); }, "撤消 段落修改"},
                      UndoCase{"backspace",
                               [](EditorFixture &f) {
                                   QKeyEvent key(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                                   QApplication::sendEvent(f.editor->editArea(), &key);
                               },
                               "撤消 删除"},
                      UndoCase{"delete item",
                               [](EditorFixture &f) {
                                   selectAll(f);
                                   f.trigger("mu_delete");
                               },
                               "撤消 删除"},
                      UndoCase{"merge cells", [](EditorFixture &f) { f.editor->mCellsOperationClick(7); }, "撤消 修改",
                               [](EditorFixture &f) {
                                   // Inserts a 2 x 2 table at the end and selects from cell (0,0)
                                   // to the start of cell (0,1), covering two cells of the first
                                   // row for the merge.
                                   QTextCursor cursor = f.editor->editArea()->textCursor();
                                   cursor.movePosition(QTextCursor::End);
                                   QTextTable *table = cursor.insertTable(2, 2);
                                   cursor = table->cellAt(0, 0).firstCursorPosition();
                                   cursor.setPosition(table->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
                                   f.editor->editArea()->setTextCursor(cursor);
                               }}),
    [](const auto &info) {
        // Spaces in titles become underscores, because gtest allows only letters, digits and
        // underscores in parameter names.
        std::string name = info.param.title;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(EditorWindowTest, ClipboardItemsFollowTheSelection)
{
    openNew();
    type("abc");
    // With no selection, copy is disabled; selecting everything enables cut, copy and delete.
    EXPECT_FALSE(child<QAction>("mu_copy")->isEnabled());
    selectAll(*this);
    for (const char *item : {"mu_cut", "mu_copy", "mu_delete"})
        EXPECT_TRUE(child<QAction>(item)->isEnabled()) << item;
}

// Text typed into the size box and the point size expected on the first character afterwards.
struct SizeCase
{
    const char *typed;
    qreal size;
};

class SizeBoxTest : public EditorFixture, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(SizeBoxTest, EnterAppliesTheSizeAndIsSwallowed)
{
    openNew();
    type("abc");
    selectAll(*this);
    QComboBox *sizes = child<QComboBox>("cmbFontSize");
    sizes->setEditText(GetParam().typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return goes to the combo box's line edit, the widget that receives it when the operator
    // types there.
    QApplication::sendEvent(sizes->lineEdit(), &enter);

    QTextCursor first(editor->editArea()->document());
    // A cursor's character format is that of the character before it, so position 1 reads the
    // first character.
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().fontPointSize(), GetParam().size);
    // The plain text is still "abc", so the Return key added no paragraph to the page.
    EXPECT_EQ(editor->editArea()->toPlainText(), "abc");
}

// Unparseable and fractional texts both give 9, while a whole number with surrounding spaces is
// accepted as 20.
INSTANTIATE_TEST_SUITE_P(Texts, SizeBoxTest,
                         ::testing::Values(SizeCase{"14", 14}, SizeCase{"abc", 9}, SizeCase{"7.5", 9},
                                           SizeCase{" 20 ", 20}));

struct ColourCase
{
    const char *button;
    QColor colour;
};

class ColourButtonTest : public EditorFixture, public ::testing::WithParamInterface<ColourCase>
{
};

TEST_P(ColourButtonTest, GivesTheExactLedColour)
{
    openNew();
    type("ab");
    selectAll(*this);
    trigger(GetParam().button);
    QTextCursor cursor(editor->editArea()->document());
    // Position 2 reads the format of the second character, so the whole selection got the colour.
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().foreground().color(), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ColourButtonTest,
                         ::testing::Values(ColourCase{"TBtRed", QColor(255, 0, 0)},
                                           ColourCase{"TBtGreen", QColor(0, 255, 0)},
                                           ColourCase{"TBtYellow", QColor(255, 255, 0)}));

// answer is the reply to the background question and chosen is the colour dialog's reply;
// dialogShown tells whether that dialog is expected, and expected gives the resulting background.
struct BackgroundCase
{
    const char *title;
    int answer;
    QColor chosen;
    bool dialogShown;
    QColor expected; // invalid: no background
};

class BackgroundButtonTest : public EditorFixture, public ::testing::WithParamInterface<BackgroundCase>
{
};

TEST_P(BackgroundButtonTest, FollowsTheAnswer)
{
    const BackgroundCase &c = GetParam();
    openNew();
    type("ab");
    selectAll(*this);
    // First round: No followed by green gives the text a green background, the state every case
    // starts from.
    dialogs->answerNext(DialogService::No);
    dialogs->answerNextColor(QColor(0, 255, 0));
    trigger("TBtBackColor");
    selectAll(*this);
    // The dialog log is cleared so that asked() holds only the second round.
    dialogs->clear();
    dialogs->answerNext(c.answer);
    dialogs->answerNextColor(c.chosen);
    trigger("TBtBackColor");

    ASSERT_FALSE(dialogs->asked().isEmpty());
    EXPECT_EQ(dialogs->asked()[0].caption, "文字背景色");
    EXPECT_EQ(dialogs->asked()[0].defaultButton, DialogService::Cancel) << "Enter does nothing";
    // Entry 0 is the question, and a second entry means the colour dialog was shown as well.
    EXPECT_EQ(dialogs->asked().size() == 2, c.dialogShown);
    QTextCursor cursor(editor->editArea()->document());
    cursor.setPosition(1);
    const QBrush background = cursor.charFormat().background();
    // NoBrush maps to an invalid QColor, so "no background" compares with QColor().
    EXPECT_EQ(background.style() == Qt::NoBrush ? QColor() : background.color(), c.expected);
}

// Yes removes the background; No opens the colour dialog, where a chosen colour replaces green,
// while a cancelled dialog or Cancel on the question keeps green.
INSTANTIATE_TEST_SUITE_P(
    Answers, BackgroundButtonTest,
    ::testing::Values(BackgroundCase{"transparent", DialogService::Yes, QColor(), false, QColor()},
                      BackgroundCase{"chosen", DialogService::No, QColor(255, 255, 0), true, QColor(255, 255, 0)},
                      BackgroundCase{"dialog_cancelled", DialogService::No, QColor(), true, QColor(0, 255, 0)},
                      BackgroundCase{"nothing", DialogService::Cancel, QColor(), false, QColor(0, 255, 0)}),
    [](const auto &info) { return std::string(info.param.title); });

TEST_F(EditorWindowTest, MarginButtonsReadTheMarginBox)
{
    openNew();
    // The margin box named edt_leftmar also feeds the right margin button: 7 is applied to the
    // right side.
    child<QLineEdit>("edt_leftmar")->setText("7");
    child<QPushButton>("btn_rightmargin")->click();
    EXPECT_EQ(editor->editArea()->pageMargin(LedTextEdit::Margin::Right), 7);
    // Text that is not a number leaves the top margin at 3 and shows one message, which is the
    // only one asked in this test.
    child<QLineEdit>("edt_leftmar")->setText("x");
    child<QPushButton>("btn_topmargin")->click();
    EXPECT_EQ(editor->editArea()->pageMargin(LedTextEdit::Margin::Top), 3);
    EXPECT_EQ(dialogs->asked().size(), 1);
}

TEST_F(EditorWindowTest, ClearDocumentTakesTheSideMarginsFromTheBoxAndKeepsTheTop)
{
    openNew();
    type("abc");
    child<QLineEdit>("edt_leftmar")->setText("9");
    // The top margin becomes 9, and then the box is changed to 5 before clearing.
    child<QPushButton>("btn_topmargin")->click();
    child<QLineEdit>("edt_leftmar")->setText("5");
    // Clearing takes the side margins from the box (5) but keeps the top margin at 9, and it also
    // empties the undo history.
    trigger("mu_clear");
    EXPECT_TRUE(editor->editArea()->document()->isEmpty());
    EXPECT_EQ(editor->editArea()->pageMargin(LedTextEdit::Margin::Left), 5);
    EXPECT_EQ(editor->editArea()->pageMargin(LedTextEdit::Margin::Right), 5);
    EXPECT_EQ(editor->editArea()->pageMargin(LedTextEdit::Margin::Top), 9);
    EXPECT_FALSE(child<QAction>("mu_undo")->isEnabled());
}

// Each pixel of the stored page shows as a square of zoom x zoom screen pixels of its colour.
TEST_F(EditorWindowTest, StoredPageImageIsWhatTheEditingAreaShowsAtEveryZoom)
{
    openNew(160, 112);
    ASSERT_NO_FATAL_FAILURE(
        saveGreenAndYellowText("早上好 LED 12:30", " 黄色 text that wraps onto the next lines of the page"));

    // The page image file that the save wrote for this program.
    QFile file(ProgramFilePaths(editor->session().programId).pageImage());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both images are converted to RGB32 so their pixel values compare directly.
    const QImage stored = BmpImageReader::read(file.readAll(), nullptr).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stored.size(), QSize(160, 112));
    // The caret is the editor's own mark, not part of the page.
    editor->editArea()->setCursorWidth(0);
    for (int zoom : {1, 3}) {
        editor->findChild<EditorCanvas *>()->chooseZoom(zoom);
        // The grab is mapped to the page colours first, so that it can match the stored image
        // pixel for pixel.
        const QImage shown = PagePalette::toPageColours(editor->editArea()->viewport()->grab().toImage())
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(160, 112) * zoom);
        int lit = 0;
        for (int y = 0; y < 112; ++y)
            for (int x = 0; x < 160; ++x) {
                // Two opposite corners of each square are checked: at zoom 3, stored pixel (5,2)
                // must match screen pixels (15,6) and (17,8).
                for (const QPoint corner : {QPoint(0, 0), QPoint(zoom - 1, zoom - 1)})
                    ASSERT_EQ(stored.pixel(x, y), shown.pixel(QPoint(x, y) * zoom + corner))
                        << x << "," << y << " at " << zoom;
                lit += stored.pixel(x, y) != qRgb(0, 0, 0);
            }
        // Over 100 non-black pixels prove that text was drawn, so a blank page and a blank screen
        // cannot pass together.
        EXPECT_GT(lit, 100);
    }
}

TEST_F(EditorWindowTest, SavedDocumentOpensAgainWithItsText)
{
    openNew();
    type("再见");
    setName("节目");
    ASSERT_TRUE(editor->TBtSaveClick());
    const int id = editor->session().programId;
    // Opening again replaces the editor and reads the saved program back from storage.
    openExisting(id, "节目");
    EXPECT_EQ(editor->editArea()->toPlainText(), "再见");
    EXPECT_EQ(editor->session().loadedName, "节目");
    EXPECT_FALSE(editor->session().modified);
}

// Inserts an 8 x 6 green picture at the caret through the Insert menu.
void insertGreenPicture(EditorFixture &f)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    const QString path = f.database.folder().path() + "/green.bmp";
    // The picture is written into the test database folder and its path queued as the file
    // dialog's answer; an ASSERT failure here only returns from this helper.
    ASSERT_TRUE(picture.save(path));
    f.dialogs->answerNextFile(path);
    f.trigger("mu_picture");
}

QByteArray storedDocumentArchive(const TestDatabase &database)
{
    // The stored document of program 1; an empty array when the row is absent.
    SqlStatement select(database.db(), "select PI_File from Tab_ProgramInfo where PI_ID=1");
    select.exec();
    return select.next() ? select.value(0).toByteArray() : QByteArray();
}

TEST_F(EditorWindowTest, DamagedDocumentSaysWhatWasDroppedAndAsksBeforeAStoreWithoutIt)
{
    openNew();
    type("文字");
    insertGreenPicture(*this);
    setName("节目");
    ASSERT_TRUE(editor->TBtSaveClick());
    // The editor is destroyed before its cached document is altered on disk.
    editor.reset();

    // The picture's bytes in the cached document are damaged.
    QFile cached(ProgramFilePaths(1).document());
    ASSERT_TRUE(cached.open(QIODevice::ReadWrite));
    QByteArray bytes = cached.readAll();
    // Finds the PNG signature of the picture's data; overwriting those four bytes leaves the
    // picture unreadable.
    const qsizetype png = bytes.indexOf("\x89PNG");
    ASSERT_GE(png, 0);
    bytes.replace(png, 4, "XXXX");
    cached.seek(0);
    cached.write(bytes);
    cached.close();
    // Snapshot of the row after only the cached file was damaged.
    const QByteArray stored = storedDocumentArchive(database);
    dialogs->clear();

    openExisting(1, "节目");
    // Opening shows exactly one notice listing the dropped parts, and the text before the picture
    // still loads.
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, "提示");
    EXPECT_TRUE(dialogs->asked()[0].text.startsWith("文档中未能读取的部分：图片 "))
        << dialogs->asked()[0].text.toStdString();
    EXPECT_EQ(editor->editArea()->toPlainText().left(2), "文字");
    const QString dropped = dialogs->asked()[0].text;

    const struct
    {
        int answer;
        bool saved;
    } answers[] = {{DialogService::No, false}, {DialogService::Yes, true}};
    // No refuses the store and leaves the row as it was; Yes stores the reduced document, so the
    // row changes. Each confirmation repeats the dropped-parts notice.
    for (const auto &a : answers) {
        dialogs->clear();
        dialogs->answerNext(a.answer);
        EXPECT_EQ(editor->TBtSaveClick(), a.saved);
        ASSERT_FALSE(dialogs->asked().isEmpty());
        EXPECT_EQ(dialogs->asked()[0].caption, "确认!");
        EXPECT_TRUE(dialogs->asked()[0].text.startsWith(dropped));
        EXPECT_EQ(storedDocumentArchive(database) == stored, !a.saved) << a.answer;
    }
    // The reduced document is the stored one now: no more questions.
    dialogs->clear();
    // The second save asks nothing, because the stored document has no unreadable part left.
    EXPECT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(dialogs->askedTexts(), QStringList{"节目信息保存成功！"});
}

TEST_F(EditorWindowTest, DocumentMissingFromTempIsRebuiltFromTheRow)
{
    openNew();
    type("别处");
    setName("节目");
    ASSERT_TRUE(editor->TBtSaveClick());
    editor.reset();
    // The whole folder of program files is removed, so opening must rebuild both the document and
    // the page image from the database row.
    ASSERT_TRUE(QDir(ProgramFilePaths::folder()).removeRecursively());

    openExisting(1, "节目");
    EXPECT_EQ(editor->editArea()->toPlainText(), "别处");
    EXPECT_TRUE(QFile::exists(ProgramFilePaths(1).pageImage()));
}

TEST_F(EditorWindowTest, PictureIsInsertedAtTheCaretAndGoesIntoThePage)
{
    openNew();
    insertGreenPicture(*this);

    EXPECT_EQ(dialogs->asked().last().caption, "插入图片");
    // Inserting is one undo step, and position 1 holds an image character at the start of the
    // page.
    EXPECT_EQ(child<QAction>("mu_undo")->text(), "撤消 插入");
    QTextCursor cursor(editor->editArea()->document());
    cursor.setPosition(1);
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    setName("节目");
    ASSERT_TRUE(editor->TBtSaveClick());
    QFile file(ProgramFilePaths(1).pageImage());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage stored = BmpImageReader::read(file.readAll(), nullptr);
    // Pixel (4,6) of the stored page falls inside the 8 x 6 green picture.
    EXPECT_EQ(stored.pixel(4, 6), qRgb(0, 255, 0));
}

// Every kind of picture the dialog offers can be inserted; none it cannot load is offered.
TEST_F(EditorWindowTest, PictureDialogOffersOnlyFormatsThatLoad)
{
    const QString filter = EditorFiles::pictureFilter();
    // The first section of the filter is the combined Graphics entry.
    const QString graphics = filter.section(";;", 0, 0);
    ASSERT_TRUE(graphics.startsWith("Graphics(")) << filter.toStdString();
    // mid(9) drops the 9 characters of "Graphics(" and chopped(1) the closing bracket, leaving
    // space-separated patterns such as "*.bmp".
    const QStringList patterns = graphics.mid(9).chopped(1).split(' ');
    for (const char *unreadable : {"*.wmf", "*.emf"})
        EXPECT_FALSE(patterns.contains(unreadable)) << unreadable;
    EXPECT_TRUE(patterns.contains("*.bmp"));

    openNew();
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    int inserted = 0;
    for (const QString &pattern : patterns) {
        // mid(2) drops "*." and leaves the format name that Qt's reader and writer lists use.
        const QByteArray format = pattern.mid(2).toLatin1();
        EXPECT_TRUE(QImageReader::supportedImageFormats().contains(format)) << pattern.toStdString();
        const QString path = database.folder().path() + "/picture." + format;
        // Formats Qt cannot write are skipped, since no test file can be made for them; the reader
        // check above still applies to them.
        if (!writable.contains(format) || !picture.save(path, format.constData()))
            continue;
        dialogs->clear();
        dialogs->answerNextFile(path);
        trigger("mu_picture");
        // The file dialog is the only entry, so no error message followed the insert.
        EXPECT_EQ(dialogs->asked().size(), 1) << "no error for " << pattern.toStdString();
        ++inserted;
    }
    // At least three formats must actually be inserted for the test to count.
    EXPECT_GE(inserted, 3);
}

TEST_F(EditorWindowTest, PictureThatCannotBeLoadedIsReported)
{
    openNew();
    dialogs->answerNextFile(database.folder().path() + "/missing.bmp");
    trigger("mu_picture");
    EXPECT_EQ(dialogs->asked().last().text, "不能打开图片文件： " + database.folder().path() + "/missing.bmp");
}

TEST_F(EditorWindowTest, DocumentSavedToAFileOpensAgain)
{
    openNew();
    type("文件");
    // The path has no extension; the saved file gets ".rvf" added, which is why the open below
    // asks for path + ".rvf".
    const QString path = database.folder().path() + "/copy";
    dialogs->answerNextFile(path);
    trigger("mu_savedoc");
    trigger("mu_clear");
    dialogs->answerNextFile(path + ".rvf");
    trigger("mu_open");
    EXPECT_EQ(editor->editArea()->toPlainText(), "文件");
    // Saving and opening a document file writes no program row.
    EXPECT_EQ(programCount(), 0);
}

TEST_F(EditorWindowTest, SavingADocumentOverAnExistingFileAsksFirst)
{
    openNew();
    type("第一版");
    const QString path = database.folder().path() + "/notice";
    dialogs->clear();
    dialogs->answerNextFile(path);
    trigger("mu_savedoc");
    // A new file is written after the file dialog alone, with no second question.
    ASSERT_EQ(dialogs->asked().size(), 1) << "a new file is written without a question";
    EXPECT_EQ(dialogs->asked().front().caption, "另存文档");

    // Typing appends to the first text, so a replaced file holds both texts.
    type("第二版");
    struct Case
    {
        int answer;
        QString kept;
    };
    // No keeps the first version on disk, and Yes replaces it with both texts.
    for (const Case &c : {Case{DialogService::No, "第一版"}, Case{DialogService::Yes, "第一版第二版"}}) {
        dialogs->clear();
        dialogs->answerNextFile(path);
        dialogs->answerNext(c.answer);
        trigger("mu_savedoc");
        ASSERT_EQ(dialogs->asked().size(), 2);
        // The second question names the full file, including the added ".rvf".
        EXPECT_EQ(dialogs->asked().back().text, "文件 " + path + ".rvf 已存在，是否替换？");
        QTextDocument saved;
        ASSERT_TRUE(ProgramDocumentFile::read(path + ".rvf", saved).ok);
        EXPECT_EQ(saved.toPlainText(), c.kept) << c.answer;
    }
}

} // namespace
