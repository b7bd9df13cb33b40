/*
 * Drives the TfrmDisplayInfo editor against a test database through its named child widgets, and
 * checks what it shows, refuses and stores. Each test opens the editor in add or edit mode through
 * the fixture, sets fields by object name and clicks buttons. It then reads the row back through
 * DisplayStore and reads the prompts recorded by the scripted dialog service. Unanswered questions
 * let a command go ahead; answerNext(No) makes the next one decline. SetUp seeds a three-level
 * group chain and a top-level group with quotes in its name, so both the group list and quoting
 * can be checked.
 */
#include "displays/DisplayStore.h"
#include "displays/ui/TfrmDisplayInfo.h"
#include "displays/ui/TimeSlotEdit.h"

#include "DisplayRows.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace DisplayRows;

// Schedule stored when every slot is left blank. Each of the three slots is followed by a comma,
// and the blank third slot is written as 99:99-99:99.
const QString defaultSchedule = "07:00-09:30,16:30-19:00,99:99-99:99,";

class DisplayEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Groups 1, 2 and 3 form a chain three levels deep. Group 4 has a null parent and both
        // quote kinds in its name.
        addGroup(db(), 1, "北区");
        addGroup(db(), 2, "一栋", 1);
        addGroup(db(), 3, "一单元", 2);
        addGroup(db(), 4, "南'区\"", QVariant());
    }

    QSqlDatabase db() const { return database.db(); }

    // Replaces any earlier editor, so each call starts from fresh widgets. group is the list text
    // to preselect; an empty string selects the empty entry.
    void openAdd(const QString &group = "")
    {
        editor = std::make_unique<TfrmDisplayInfo>();
        editor->setAddMode(group);
        editor->show();
    }
    void openEdit(int displayId)
    {
        editor = std::make_unique<TfrmDisplayInfo>();
        editor->setEditMode(displayId);
        editor->show();
    }
    // Throws rather than returning null, so a missing or renamed control fails the test instead of
    // dereferencing null.
    template <typename T> T *field(const char *name)
    {
        T *w = editor->findChild<T *>(QLatin1String(name));
        if (w == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return w;
    }
    QLineEdit *edit(const char *name) { return field<QLineEdit>(name); }
    // The slot controls are named MaskEdit1 to MaskEdit3.
    TimeSlotEdit *slot(int n) { return field<TimeSlotEdit>(QString("MaskEdit%1").arg(n).toLatin1().constData()); }
    // Clears the slot and puts the cursor at position 0 so the keys enter the mask from its first
    // position. An empty keys string leaves the slot blank.
    void typeSlot(int n, const QString &keys)
    {
        slot(n)->clear();
        slot(n)->setCursorPosition(0);
        QTest::keyClicks(slot(n), keys);
    }
    void fill(const QString &name, const QString &gprs)
    {
        edit("EdtDisplayName")->setText(name);
        edit("edt_trueip")->setText(gprs);
    }
    void click(const char *button) { field<QPushButton>(button)->click(); }
    // True only when the editor is hidden and its result code equals result, so a dialog still
    // open never passes.
    bool closedWith(int result) const { return !editor->isVisible() && editor->result() == result; }
    // A missing row yields a default DisplayRecord, so field checks fail with a mismatch instead
    // of throwing.
    DisplayRecord stored(int id) { return DisplayStore(db()).load(id).value_or(DisplayRecord{}); }

    TestDatabase database;
    // Replaces message boxes with a recorder for the fixture's lifetime. asked() gives each
    // prompt's caption and text in order.
    ScriptedDialogService::Installed dialogs;
    std::unique_ptr<TfrmDisplayInfo> editor;
};

// The group list holds an empty entry followed by groups of the first two levels, each joined to
// its parent with a backslash. Third-level group 3 is not listed.
TEST_F(DisplayEditorTest, OpensAddModeWithTheInitialFieldsAndTheTwoLevelGroupList)
{
    openAdd();
    EXPECT_EQ(editor->windowTitle(), "显示屏信息");
    EXPECT_EQ(edit("EdtDisplayName")->text(), "");
    EXPECT_EQ(edit("edt_trueip")->text(), "BX-GP0000xx");
    EXPECT_EQ(field<QSpinBox>("EdtDisplayWidth")->value(), 160);
    EXPECT_EQ(field<QSpinBox>("EdtDisplayHeight")->value(), 128);
    EXPECT_EQ(field<QSlider>("trackbar_light")->value(), 1);
    for (int n : {1, 2, 3})
        EXPECT_EQ(slot(n)->slotText(), "  :  -  :  ");
    QComboBox *groups = field<QComboBox>("CobGroup");
    QStringList texts;
    for (int i = 0; i < groups->count(); ++i)
        texts << groups->itemText(i);
    EXPECT_EQ(texts, QStringList({"", "北区", "北区\\一栋", "南'区\""}));
    // An empty group name matches the empty entry.
    EXPECT_EQ(groups->currentIndex(), 0);
    EXPECT_FALSE(groups->isEditable());
}

// Out-of-range values are clamped: width to 16..160, height to 16..128, brightness to at most 15,
// and the name to 40 characters (typing 50 keeps 40).
TEST_F(DisplayEditorTest, FieldsKeepToTheirLimits)
{
    openAdd();
    struct Case
    {
        const char *box;
        int set;
        int shown;
    };
    for (const Case &c : {Case{"EdtDisplayWidth", 500, 160}, Case{"EdtDisplayWidth", 3, 16},
                          Case{"EdtDisplayHeight", 500, 128}, Case{"EdtDisplayHeight", -4, 16}}) {
        field<QSpinBox>(c.box)->setValue(c.set);
        EXPECT_EQ(field<QSpinBox>(c.box)->value(), c.shown) << c.box << " " << c.set;
    }
    EXPECT_EQ(field<QSpinBox>("EdtDisplayWidth")->singleStep(), 16);
    EXPECT_EQ(field<QSpinBox>("EdtDisplayHeight")->singleStep(), 16);
    QSlider *light = field<QSlider>("trackbar_light");
    light->setValue(20);
    EXPECT_EQ(light->value(), 15);
    edit("EdtDisplayName")->setText(QString(50, QChar(u'屏')));
    EXPECT_EQ(edit("EdtDisplayName")->text().size(), 40);
}

// what labels the case in failure output. caption and message describe the single prompt the case
// expects.
struct ValidationCase
{
    const char *what;
    QString name;
    QString gprs;
    QString caption;
    QString message;
};

class DisplayEditorValidation : public DisplayEditorTest, public ::testing::WithParamInterface<ValidationCase>
{
};

// Each case trips only the first failing check, in this order: blank name, existing name after
// trimming, placeholder number, number not 11 characters long. After the refusal the dialog stays
// open, the entries are kept and only the seeded row remains.
TEST_P(DisplayEditorValidation, RefusesWithTheFirstFailingCheckAndKeepsTheEntries)
{
    addDisplay(db(), 1, "已有'屏", "BX-GP000001", 0);
    const ValidationCase &c = GetParam();
    openAdd();
    fill(c.name, c.gprs);
    edit("edt_remark")->setText("remark");
    click("BtSave");
    ASSERT_EQ(dialogs->asked().size(), 1) << c.what;
    EXPECT_EQ(dialogs->asked().front().caption, c.caption) << c.what;
    EXPECT_EQ(dialogs->asked().front().text, c.message) << c.what;
    EXPECT_TRUE(editor->isVisible()) << c.what;
    EXPECT_EQ(edit("EdtDisplayName")->text(), c.name);
    EXPECT_EQ(edit("edt_remark")->text(), "remark");
    EXPECT_EQ(count(db(), "Tab_DisplayInfo"), 1);
}

// The third case also has a short number, which shows that the name check comes before the number
// checks.
INSTANTIATE_TEST_SUITE_P(
    InOrder, DisplayEditorValidation,
    ::testing::Values(
        ValidationCase{"blank name", "   ", "BX-GP0000xx", "提示", "请输入显示屏名称！"},
        ValidationCase{"same name", "已有'屏", "BX-GP0000xx", "提示", "已经存在相同名称的显示屏，请确认！"},
        ValidationCase{"same name once trimmed", " 已有'屏 ", "short", "提示", "已经存在相同名称的显示屏，请确认！"},
        ValidationCase{"placeholder number", "新屏", "BX-GP0000xx", "信息!", "请设置显示屏GPRS编号."},
        ValidationCase{"short number", "新屏", "BX-GP00001", "信息!", "请修改显示屏GPRS编号长度: 11位."}));

// With only row 4 present, the new row gets id 5. The name is trimmed and stored with its quotes.
// The group comes from the preselected text 北区, which is id 1.
TEST_F(DisplayEditorTest, SavingANewDisplayWritesItAndClosesWithOk)
{
    addDisplay(db(), 4, "old", "BX-GP000004", 0);
    openAdd("北区");
    EXPECT_EQ(field<QComboBox>("CobGroup")->currentText(), "北区");
    fill("  北门'屏\"1  ", "BX-GP000101");
    field<QSpinBox>("EdtDisplayWidth")->setValue(96);
    field<QSpinBox>("EdtDisplayHeight")->setValue(48);
    field<QSlider>("trackbar_light")->setValue(7);
    edit("edt_installspec")->setText("北门口");
    edit("edt_mobile")->setText("13900000000");
    edit("edt_remark")->setText("新装");
    click("BtSave");

    EXPECT_EQ(dialogs->askedTexts(), QStringList({"显示屏信息保存成功！"}));
    EXPECT_EQ(dialogs->asked().front().caption, "信息");
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    const DisplayRecord r = stored(5);
    EXPECT_EQ(r.name, "北门'屏\"1");
    EXPECT_EQ(r.groupId, 1);
    EXPECT_EQ(r.gprsNumber, "BX-GP000101");
    EXPECT_EQ(r.width, 96);
    EXPECT_EQ(r.height, 48);
    EXPECT_EQ(r.brightness, 7);
    EXPECT_EQ(r.installPlace, "北门口");
    EXPECT_EQ(r.mobileNumber, "13900000000");
    EXPECT_EQ(r.remark, "新装");
    EXPECT_EQ(r.schedule, defaultSchedule);
    // The inserted row also carries port value 27694.
    EXPECT_EQ(count(db(), "Tab_DisplayInfo", "DI_ID=5 and DI_Port=27694"), 1);
    // A new display saved with the default slots reports no schedule change.
    EXPECT_EQ(editor->scheduleChange(), TfrmDisplayInfo::NoScheduleChange);
}

// Only exact list texts preselect. A bare 一栋 is listed only as 北区\一栋, so it falls back to the
// empty entry, as unknown names do, and is stored as group 0. The row ids follow the loop counter,
// one new row per pass.
TEST_F(DisplayEditorTest, GroupToPreselectMatchesTheListedTextOnly)
{
    struct Case
    {
        QString passed;
        int groupId;
    };
    int id = 0;
    for (const Case &c :
         {Case{"北区", 1}, Case{"南'区\"", 4}, Case{"一栋", 0}, Case{"北区\\一栋", 2}, Case{"无此组", 0}}) {
        ++id;
        openAdd(c.passed);
        fill(QString("D%1").arg(id), QString("BX-GP00000%1").arg(id));
        click("BtSave");
        EXPECT_EQ(stored(id).groupId, c.groupId) << c.passed.toStdString();
    }
}

// Each blank slot takes its own default. Left-out hour digits become zeros: " 730-1800" fills the
// mask as " 7:30-18:00" and is stored as 07:30-18:00, and "9:00" becomes 09:00.
TEST_F(DisplayEditorTest, ScheduleSlotsAreStoredWithDefaultsAndZerosForLeftOutDigits)
{
    struct Case
    {
        const char *what;
        QString slot1;
        QString slot2;
        QString slot3;
        QString stored;
    };
    const Case cases[] = {
        {"all blank", "", "", "", defaultSchedule},
        {"leading hour digits typed as blanks", " 730-1800", "", "", "07:30-18:00,16:30-19:00,99:99-99:99,"},
        {"single hour digit typed before the colon", "7:30-18:00", "", "9:00-9:15",
         "07:30-18:00,16:30-19:00,09:00-09:15,"},
        {"every slot typed", "06:00-07:00", "11:00-12:30", "20:00-21:00", "06:00-07:00,11:00-12:30,20:00-21:00,"},
    };
    int id = 0;
    for (const Case &c : cases) {
        ++id;
        openAdd();
        fill(QString("D%1").arg(id), QString("BX-GP00000%1").arg(id));
        typeSlot(1, c.slot1);
        typeSlot(2, c.slot2);
        typeSlot(3, c.slot3);
        click("BtSave");
        EXPECT_EQ(stored(id).schedule, c.stored) << c.what;
    }
}

// An incomplete slot (12:3) keeps focus on Tab and blocks saving. Once it is completed to
// 12:30-13:00, Tab leaves it and the save stores it as slot two. The window must be active for
// focus to be observed.
TEST_F(DisplayEditorTest, AStartedSlotMustBeCompleteBeforeSavingOrLeavingIt)
{
    openAdd();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    fill("D", "BX-GP000001");
    slot(2)->setFocus();
    typeSlot(2, "12:3");
    QTest::keyClick(slot(2), Qt::Key_Tab);
    // Lets queued focus events run before hasFocus is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(slot(2)->hasFocus());
    click("BtSave");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(count(db(), "Tab_DisplayInfo"), 0);
    QTest::keyClicks(slot(2), "0-13:00");
    QTest::keyClick(slot(2), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(slot(2)->hasFocus());
    click("BtSave");
    EXPECT_EQ(stored(1).schedule, "07:00-09:30,12:30-13:00,99:99-99:99,");
}

// The number is trimmed before the duplicate check, so " BX-GP000001 " clashes with row 1. In edit
// mode, a number already used by another display is accepted.
TEST_F(DisplayEditorTest, DuplicateNumberIsRefusedWhenAddingAndAcceptedWhenEditing)
{
    addDisplay(db(), 1, "A", "BX-GP000001", 0);
    addDisplay(db(), 2, "B", "BX-GP000002", 0);
    openAdd();
    fill("C", " BX-GP000001 ");
    click("BtSave");
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"您指定的GPRS编号已存在，请重新输入!"}));
    EXPECT_EQ(dialogs->asked().front().caption, "信息");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(count(db(), "Tab_DisplayInfo"), 2);

    // Drops the prompts recorded so far, so the edit-mode checks see only their own.
    dialogs->clear();
    openEdit(2);
    edit("edt_trueip")->setText("BX-GP000001");
    click("BtSave");
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"显示屏信息保存成功！"}));
    EXPECT_EQ(stored(2).gprsNumber, "BX-GP000001");
    // After the edit, row 2 holds port 5005.
    EXPECT_EQ(count(db(), "Tab_DisplayInfo", "DI_ID=2 and DI_Port=5005"), 1);
}

// Quotes in the name and the number round-trip. Group 2 is shown as its listed path. Saving the
// record unchanged keeps its own name, but renaming it to another display's name is refused.
TEST_F(DisplayEditorTest, EditingShowsTheRecordAndRenamingToItsOwnNamePasses)
{
    addDisplay(db(), 1, "O'Neil \"屏\"", "BX-GP000'01", 2, "06:00-07:00,12:00-13:00,20:00-21:00,");
    addDisplay(db(), 2, "Other", "BX-GP000002", 0);
    openEdit(1);
    EXPECT_EQ(edit("EdtDisplayName")->text(), "O'Neil \"屏\"");
    EXPECT_EQ(edit("edt_trueip")->text(), "BX-GP000'01");
    EXPECT_EQ(field<QComboBox>("CobGroup")->currentText(), "北区\\一栋");
    EXPECT_EQ(slot(1)->slotText(), "06:00-07:00");
    EXPECT_EQ(slot(3)->slotText(), "20:00-21:00");
    click("BtSave");
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(stored(1).groupId, 2);
    EXPECT_EQ(stored(1).name, "O'Neil \"屏\"");

    dialogs->clear();
    openEdit(1);
    edit("EdtDisplayName")->setText("Other");
    click("BtSave");
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"已经存在相同名称的显示屏，请确认！"}));
    EXPECT_TRUE(editor->isVisible());
}

// pickIndex -2 means the combo is left alone. A third-level group that is not listed keeps its
// stored value (3). The missing group -1 is stored as 0. Index 0 is the empty entry (group 0), and
// index 3 is 南'区" (group 4).
TEST_F(DisplayEditorTest, EditedDisplaysKeepOrLeaveTheirGroupAsTheListSays)
{
    struct Case
    {
        const char *what;
        int groupId;
        int pickIndex;
        int storedGroup;
    };
    const Case cases[] = {
        {"child group untouched", 2, -2, 2},    {"group below the listed levels untouched", 3, -2, 3},
        {"deleted group untouched", -1, -2, 0}, {"empty entry picked", 1, 0, 0},
        {"other group picked", 3, 3, 4},
    };
    int id = 0;
    for (const Case &c : cases) {
        ++id;
        addDisplay(db(), id, QString("D%1").arg(id), QString("BX-GP00000%1").arg(id), c.groupId);
        openEdit(id);
        // -2 is used because -1 is a real setCurrentIndex value, which clears the selection.
        if (c.pickIndex != -2)
            field<QComboBox>("CobGroup")->setCurrentIndex(c.pickIndex);
        click("BtSave");
        EXPECT_EQ(stored(id).groupId, c.storedGroup) << c.what;
    }
}

// The indicator is ScheduleChanged when a saved slot differs from the stored schedule. It is
// AllSchedulesRewritten after the bulk command, even when the editor is then cancelled.
TEST_F(DisplayEditorTest, ScheduleChangeIndicator)
{
    struct Case
    {
        const char *what;
        std::function<void()> act;
        bool save;
        int indicator;
        int result;
    };
    const Case cases[] = {
        {"unchanged", [] {}, true, TfrmDisplayInfo::NoScheduleChange, QDialog::Accepted},
        {"one slot changed", [this] { typeSlot(2, "17:00-19:00"); }, true, TfrmDisplayInfo::ScheduleChanged,
         QDialog::Accepted},
        {"all schedules rewritten then saved unchanged", [this] { click("btn_sendallled"); }, true,
         TfrmDisplayInfo::AllSchedulesRewritten, QDialog::Accepted},
        {"all schedules rewritten then exit", [this] { click("btn_sendallled"); }, false,
         TfrmDisplayInfo::AllSchedulesRewritten, QDialog::Rejected},
    };
    // One display serves all cases, and each pass reopens it. Case two's new slot two is therefore
    // the stored state for later cases.
    addDisplay(db(), 1, "D", "BX-GP000001", 0);
    for (const Case &c : cases) {
        openEdit(1);
        c.act();
        click(c.save ? "BtSave" : "BtCancel");
        EXPECT_EQ(editor->scheduleChange(), c.indicator) << c.what;
        EXPECT_TRUE(closedWith(c.result)) << c.what;
    }
}

// An empty stored schedule shows as the first two defaults and a blank third slot. Saving writes
// the full default string, which differs from the stored empty text, so it counts as a change.
TEST_F(DisplayEditorTest, AStoredScheduleOfAnotherFormCountsAsAChange)
{
    addDisplay(db(), 1, "D", "BX-GP000001", 0, "");
    openEdit(1);
    EXPECT_EQ(slot(1)->slotText(), "07:00-09:30");
    EXPECT_EQ(slot(2)->slotText(), "16:30-19:00");
    EXPECT_EQ(slot(3)->slotText(), "  :  -  :  ");
    click("BtSave");
    EXPECT_EQ(editor->scheduleChange(), TfrmDisplayInfo::ScheduleChanged);
    EXPECT_EQ(stored(1).schedule, defaultSchedule);
}

// Each bulk command asks first (确认!), names the row count (3), writes every display, reports (信息!)
// and leaves the editor open. The schedule written combines typed slot 1 with the defaults for the
// blank slots.
TEST_F(DisplayEditorTest, BulkCommandsRewriteEveryDisplayAndKeepTheWindowOpen)
{
    for (int id : {1, 2, 3})
        addDisplay(db(), id, QString("D%1").arg(id), QString("BX-GP00000%1").arg(id), 0);
    openAdd();
    typeSlot(1, "05:00-06:00");
    click("btn_sendallled");
    field<QSlider>("trackbar_light")->setValue(0);
    click("btn_updatealllight");
    EXPECT_EQ(
        dialogs->askedTexts(),
        QStringList({"将修改全部3个显示屏的定时开关时间，是否继续？",
                     "完成修改所有显示屏定时开关电信息，请及时发送至显示屏生效。",
                     "将修改全部3个显示屏的亮度，是否继续？", "完成修改所有显示屏亮度值，请及时发送至显示屏生效。"}));
    EXPECT_EQ(dialogs->asked().front().caption, "确认!");
    EXPECT_EQ(dialogs->asked()[1].caption, "信息!");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(slot(2)->slotText(), "16:30-19:00");
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(stored(id).schedule, "05:00-06:00,16:30-19:00,99:99-99:99,");
        EXPECT_EQ(stored(id).brightness, 0);
    }
    click("BtCancel");
    EXPECT_TRUE(closedWith(QDialog::Rejected));
}

// Declining both confirmations writes nothing. Because the editor is then cancelled, the typed
// slot does not count as a schedule change.
TEST_F(DisplayEditorTest, BulkCommandsAnsweredNoChangeNothing)
{
    for (int id : {1, 2})
        addDisplay(db(), id, QString("D%1").arg(id), QString("BX-GP00000%1").arg(id), 0);
    openEdit(1);
    typeSlot(1, "05:00-06:00");
    field<QSlider>("trackbar_light")->setValue(0);
    const DisplayRecord before = stored(2);
    // Set before each click, so each confirmation is answered No.
    dialogs->answerNext(DialogService::No);
    click("btn_sendallled");
    dialogs->answerNext(DialogService::No);
    click("btn_updatealllight");
    EXPECT_EQ(dialogs->askedTexts(),
              QStringList({"将修改全部2个显示屏的定时开关时间，是否继续？", "将修改全部2个显示屏的亮度，是否继续？"}));
    EXPECT_EQ(stored(2).schedule, before.schedule);
    EXPECT_EQ(stored(2).brightness, before.brightness);
    click("BtCancel");
    EXPECT_EQ(editor->scheduleChange(), TfrmDisplayInfo::NoScheduleChange);
}

// A trigger aborts every insert, so the save fails. The failure is reported and the editor closes
// with Rejected instead of staying open.
TEST_F(DisplayEditorTest, AFailingInsertIsReportedAndClosesWithCancel)
{
    SqlStatement::execute(
        db(), "CREATE TRIGGER refuse BEFORE INSERT ON Tab_DisplayInfo BEGIN SELECT RAISE(ABORT,'refused'); END");
    openAdd();
    fill("D", "BX-GP000001");
    click("BtSave");
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"显示屏信息保存失败！"}));
    EXPECT_EQ(dialogs->asked().front().caption, "信息");
    EXPECT_TRUE(closedWith(QDialog::Rejected));
}

// Both the window close and Escape end with Rejected.
TEST_F(DisplayEditorTest, CloseBoxAndEscapeCloseWithCancel)
{
    openAdd();
    editor->close();
    EXPECT_TRUE(closedWith(QDialog::Rejected));
    openAdd();
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_TRUE(closedWith(QDialog::Rejected));
}

} // namespace
