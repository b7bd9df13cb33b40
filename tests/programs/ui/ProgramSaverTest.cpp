/*
 * Tests the saving of programs, both through the editor fixture's commands and by driving
 * ProgramSaver with small hosts that stand in for the window. Each test seeds the program table
 * and the display link table, runs save, save as or save for all selected displays, and then reads
 * back rows, links, dialog texts and the edit session. Failures are forced with SQLite triggers
 * that abort one kind of statement, or with a blocked document file. Whole-state snapshots then
 * prove that a failed save left the tables and the Temp folder byte for byte as they were. Racing
 * hosts insert rows in the middle of a save to check how the saver picks free ids, numbers and
 * play positions.
 */
#include "EditorFixture.h"

#include "QtPrinters.h"

#include "common/ProcessState.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "programs/saving/ProgramSaveHost.h"
#include "programs/saving/ProgramSaver.h"

#include "programs/PageImageRenderer.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ui/LedTextEdit.h"

#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSqlRecord>
#include <QTextDocument>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using SaveTest = EditorFixture;

// Success message of a save; tests look for it, or for its absence, among the asked texts to tell
// a finished save from a refused or failed one.
const QString kSaved = QStringLiteral("节目信息保存成功！");

// Refusal text for a name another program already holds; callers pass the trimmed name, so a typed
// " 晚间 " gives the text with "晚间".
QString duplicateMessage(const QString &name)
{
    return QStringLiteral("节目:") + name + QStringLiteral(" 已存在，请修改节目名称。");
}

// One way of saving with an empty or blank name: title names the instance, name is typed into the
// name box, save runs the command.
struct EmptyNameCase
{
    const char *title;
    const char *name;
    std::function<void(TfrmEditInfo &)> save;
};

class EmptyNameTest : public EditorFixture, public ::testing::WithParamInterface<EmptyNameCase>
{
};

// A name of blanks would be saved trimmed, as a program without a name: it is refused like an empty one.
TEST_P(EmptyNameTest, IsRefusedWithTheLabelAndNothingIsWritten)
{
    selectDisplays({3});
    openNew();
    setName(GetParam().name);
    GetParam().save(*editor);
    // The refusal is the only dialog, so neither the success nor the failure message follows it.
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, "提示");
    EXPECT_EQ(dialogs->asked()[0].text, "节目名称：不允许为空！");
    EXPECT_EQ(programCount(), 0);
    // The program stays new and the name box takes the focus back, so the user can type a name and
    // save again.
    EXPECT_TRUE(editor->session().newProgram);
    EXPECT_EQ(editor->focusWidget(), child<QLineEdit>("edt_name"));
}

// Each instance is named after its title, so the titles keep to the letters, digits and
// underscores that test names allow.
INSTANTIATE_TEST_SUITE_P(Names, EmptyNameTest,
                         ::testing::Values(EmptyNameCase{"empty_save", "", [](TfrmEditInfo &e) { e.TBtSaveClick(); }},
                                           EmptyNameCase{"blanks_save", "   ",
                                                         [](TfrmEditInfo &e) { e.TBtSaveClick(); }},
                                           EmptyNameCase{"blanks_save_for_selected", " \t ",
                                                         [](TfrmEditInfo &e) { e.mu_saveasallledClick(); }}),
                         [](const auto &info) { return std::string(info.param.title); });

// Programs with ids 1 and 3 leave id 2 free, and the new row is expected to take that gap; the
// time and date columns come from the fixture's fixed clock.
TEST_F(SaveTest, NewProgramRowCarriesTheAttributesAndFreshNumbers)
{
    addProgram(1, "一", 1);
    addProgram(3, "三", 2);
    openNew(160, 112);
    // The name is typed with blanks around it, but the row is found under the trimmed name.
    setName("  早间新闻 ");
    ASSERT_TRUE(editor->TBtSaveClick());

    SqlStatement row(database.db(), "select * from Tab_ProgramInfo where PI_Matter=?");
    row.bind("早间新闻").exec();
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.intValue("PI_ID"), 2);
    EXPECT_EQ(row.intValue("PI_Single"), 3);
    EXPECT_EQ(row.intValue("PI_LineSpace"), 2);
    EXPECT_EQ(row.intValue("PI_Width"), 160);
    EXPECT_EQ(row.intValue("PI_Height"), 112);
    EXPECT_EQ(row.intValue("PI_EnterModel"), 1);
    EXPECT_EQ(row.intValue("PI_Step"), 0);
    EXPECT_EQ(row.intValue("PI_StayTime"), 16);
    EXPECT_EQ(row.textValue("PI_DateTime"), "2026-05-17 10:20:30");
    EXPECT_EQ(row.textValue("StartDate"), "2026-05-17");
    EXPECT_EQ(row.textValue("StartTime"), "00:00:01");
    EXPECT_EQ(row.textValue("EndDate"), "2026-05-17");
    EXPECT_EQ(row.textValue("EndTime"), "23:59:59");
    EXPECT_EQ(row.textValue("IsSend"), "是");
    EXPECT_EQ(row.textValue("Custom1"), "未上传");
    EXPECT_EQ(row.textValue("Custom2"), "正常");
    EXPECT_FALSE(row.value("PI_File").toByteArray().isEmpty());
    EXPECT_FALSE(row.value("PI_Bmp").toByteArray().isEmpty());
    EXPECT_EQ(editor->session().programId, 2);
    EXPECT_FALSE(editor->session().newProgram);
}

// A name made of quotes and SQL text must come back unchanged, which holds only if names reach the
// database as bound values rather than as text joined into the statement.
TEST_F(SaveTest, NamesWithQuotesAndSqlAreStoredAsTyped)
{
    const QString name = QStringLiteral("O'Brien\"s 节目'; drop table Tab_ProgramInfo;--");
    openNew();
    setName(name);
    ASSERT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(programNames(), QStringList{name});

    // The second save renames the same row, so the list still has one entry.
    setName(name + "x");
    ASSERT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(programNames(), QStringList{name + "x"});
}

// One rename of an opened program: refused tells whether the save must be turned down as a
// duplicate.
struct DuplicateCase
{
    const char *title;
    const char *otherName;  // a second program already in the database
    const char *openedName; // the program being edited
    const char *typedName;
    bool refused;
};

class DuplicateNameTest : public EditorFixture, public ::testing::WithParamInterface<DuplicateCase>
{
};

// The opened program is id 1 and the other is id 2; a refused save shows the duplicate message,
// keeps the old name and shows no success message, and an accepted one stores the trimmed typed
// name.
TEST_P(DuplicateNameTest, LooksUpOnlyChangedNames)
{
    const DuplicateCase &c = GetParam();
    addProgram(1, c.openedName, 1);
    addProgram(2, c.otherName, 2);
    openExisting(1, c.openedName);
    setName(c.typedName);

    EXPECT_EQ(editor->TBtSaveClick(), !c.refused);
    EXPECT_EQ(dialogs->askedTexts().contains(duplicateMessage(QString::fromUtf8(c.typedName).trimmed())), c.refused);
    EXPECT_EQ(programNames().first(),
              c.refused ? QString::fromUtf8(c.openedName) : QString::fromUtf8(c.typedName).trimmed());
    EXPECT_EQ(dialogs->askedTexts().contains(kSaved), !c.refused);
}

// The unchanged-name case passes although the other program has the same name, because an
// unchanged name is not looked up; a change of case alone counts as a change and is checked
// against existing names, as "news" to "NEWS" shows.
INSTANTIATE_TEST_SUITE_P(
    Names, DuplicateNameTest,
    ::testing::Values(DuplicateCase{"another programs name", "晚间", "早间", "晚间", true},
                      DuplicateCase{"another programs name with blanks", "晚间", "早间", " 晚间 ", true},
                      DuplicateCase{"unchanged name is not looked up", "早间", "早间", "早间", false},
                      DuplicateCase{"case only change is looked up", "NEWS", "news", "NEWS", true},
                      DuplicateCase{"case only change without clash", "other", "news", "News", false},
                      DuplicateCase{"free name", "晚间", "早间", "午间", false}),
    [](const auto &info) {
        // Blanks in the titles become underscores so they make valid test names.
        std::string name = info.param.title;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The second save must update the row and link written by the first, not insert new ones.
TEST_F(SaveTest, NewProgramSavedTwiceWritesOneRowAndLinksOnce)
{
    selectDisplays({7});
    openNew();
    setName("节目");
    ASSERT_TRUE(editor->TBtSaveClick());
    // Meanwhile the program reached the display: a second save must leave its link alone.
    SqlStatement::execute(database.db(), "update Tab_ProgramAttach set PA_SubmitState='已提交',PA_SendState='已接收'");
    setName("节目二");
    ASSERT_TRUE(editor->TBtSaveClick());

    EXPECT_EQ(programNames(), QStringList{"节目二"});
    const QList<LinkRow> linked = links(1);
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked.front().submitState, "已提交");
    EXPECT_EQ(linked.front().sendState, "已接收");
}

// Display 10 already has orders 4 and 9, so the new link takes 9, the largest; display 20 has none
// and gets 0; display 30 is not selected and gets nothing; the new program is id 3 because 1 and 2
// are taken.
TEST_F(SaveTest, NewProgramLinksEachSelectedDisplayAtItsLargestOrder)
{
    addProgram(1, "旧一", 1);
    addProgram(2, "旧二", 2);
    addLink(1, 10, 4);
    addLink(2, 10, 9);
    addLink(1, 30, 2);
    selectDisplays({10, 20});
    openNew();
    setName("新节目");
    ASSERT_TRUE(editor->TBtSaveClick());

    EXPECT_EQ(
        links(3),
        (QList<LinkRow>{{10, 9, "未提交", "未接收", "未上传", 1, 0}, {20, 0, "未提交", "未接收", "未上传", 1, 0}}));
}

// With no display selected the program row is still written, with no links.
TEST_F(SaveTest, NewProgramWithoutSelectedDisplaysGetsNoLinks)
{
    openNew();
    setName("节目");
    ASSERT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(programCount(), 1);
    EXPECT_TRUE(links(1).isEmpty());
}

// For an existing program the selection is ignored: display 1 of its list is reset to not
// submitted, display 3 of its list gets a new link at order 8, the largest already on that
// display, display 2 keeps its states, and the selected display 4 gets nothing.
TEST_F(SaveTest, ExistingProgramTouchesOnlyTheLinksOfItsList)
{
    addProgram(5, "节目", 5);
    addLink(5, 1, 3);
    addLink(5, 2, 6);
    addLink(9, 3, 8);
    selectDisplays({2, 4});
    openExisting(5, "节目", {1, 3});
    ASSERT_TRUE(editor->TBtSaveClick());

    EXPECT_EQ(links(5),
              (QList<LinkRow>{{1, 3, "未提交", "未接收", "未上传", 0, 1},
                              {2, 6, "已提交", "已接收", "已上传", 0, 1},
                              {3, 8, "未提交", "未接收", "未上传", 1, 0}}));
}

// A resave keeps the row's own size, line space, enter model and number, and its send flag reads
// "否" where a new row reads "是".
TEST_F(SaveTest, ExistingProgramKeepsWidthHeightAndPlayPosition)
{
    addProgram(5, "节目", 5);
    SqlStatement::execute(database.db(), "update Tab_ProgramInfo set PI_Width=96, PI_Height=48, PI_LineSpace=44");
    openExisting(5, "节目");
    ASSERT_TRUE(editor->TBtSaveClick());
    SqlStatement row(database.db(), "select * from Tab_ProgramInfo");
    row.exec().next();
    EXPECT_EQ(row.intValue("PI_Width"), 96);
    EXPECT_EQ(row.intValue("PI_Height"), 48);
    EXPECT_EQ(row.intValue("PI_LineSpace"), 44);
    EXPECT_EQ(row.intValue("PI_EnterModel"), 5);
    EXPECT_EQ(row.intValue("PI_Single"), 5);
    EXPECT_EQ(row.textValue("IsSend"), "否");
}

// A new program is given id 1 here, so blocking that id's document file makes the first write fail
// before any row or link is stored.
TEST_F(SaveTest, FailedDocumentFileReportsFailureWritesNoRowsAndKeepsTheProgramNew)
{
    selectDisplays({4});
    blockDocumentFile(1);
    openNew();
    setName("节目");
    EXPECT_FALSE(editor->TBtSaveClick());
    EXPECT_TRUE(dialogs->askedTexts().contains("节目信息保存失败！"));
    EXPECT_EQ(programCount(), 0);
    EXPECT_TRUE(links(1).isEmpty());
    EXPECT_TRUE(editor->session().newProgram);
}

// A database that refuses one kind of statement, as a locked or read-only one does.
const char *const kRefuseProgramUpdate =
    "create trigger refuse before update of PI_Matter on Tab_ProgramInfo begin select raise(abort, 'refused'); end";
// The trigger fires only on updates that name PI_File, so the save gets partway through before it
// is refused and must undo the earlier steps. All four triggers share one name, so only one can
// exist at a time, and "drop trigger if exists refuse" removes whichever is in place.
const char *const kRefuseArchives =
    "create trigger refuse before update of PI_File on Tab_ProgramInfo begin select raise(abort, 'refused'); end";
const char *const kRefuseLinkInsert =
    "create trigger refuse before insert on Tab_ProgramAttach begin select raise(abort, 'refused'); end";
const char *const kRefuseLinkUpdate =
    "create trigger refuse before update on Tab_ProgramAttach begin select raise(abort, 'refused'); end";

struct FailureCase
{
    const char *title;
    const char *refusal; // a trigger, or nullptr for a document file that cannot be written
};

// The first 12 of the 40 hex digits of a SHA-1, short enough to keep snapshot diffs readable while
// still telling changed values apart.
QString digest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

std::string failureName(const ::testing::TestParamInfo<FailureCase> &info)
{
    return info.param.title;
}

// Fails a save in the way the case names: installs its trigger, or blocks the document file of the
// given program id when the case has no trigger.
class FailedSaveTest : public EditorFixture, public ::testing::WithParamInterface<FailureCase>
{
protected:
    void inject(int programId)
    {
        if (GetParam().refusal)
            SqlStatement::execute(database.db(), GetParam().refusal);
        else
            blockDocumentFile(programId);
    }

    // Everything a save may touch: both tables and the files in Temp.
    QStringList snapshot() const
    {
        // Each table row becomes one line of comma-joined digests of its columns, and each file in
        // the Temp folder becomes "name:digest", or "name:-" when it cannot be opened; two equal
        // snapshots mean nothing that a save writes was changed.
        QStringList state;
        for (const char *table : {"Tab_ProgramInfo", "Tab_ProgramAttach"}) {
            // Ordering by the first two columns makes the row order independent of how the
            // database stores the rows.
            SqlStatement select(database.db(), QStringLiteral("select * from %1 order by 1, 2").arg(table));
            select.exec();
            while (select.next()) {
                const QSqlRecord row = select.query().record();
                QStringList values;
                for (int i = 0; i < row.count(); ++i)
                    values << digest(row.value(i).toByteArray());
                state << values.join(',');
            }
        }
        const QDir temp(ProgramFilePaths::folder());
        // Sorted by name, so the file lines compare in a fixed order.
        for (const QString &name : temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
            QFile file(temp.filePath(name));
            state << name + ":" + (file.open(QIODevice::ReadOnly) ? digest(file.readAll()) : "-");
        }
        return state;
    }
};

// The first save succeeds; the edits that follow make the next save update display 1's link and
// insert display 2's, so each injected failure falls at a different point of that save.
TEST_P(FailedSaveTest, OfAnExistingProgramLeavesRowsLinksAndTempAsTheyWere)
{
    addProgram(5, "节目", 5);
    addLink(5, 1, 3);
    openExisting(5, "节目", {1, 2});
    type("第一版");
    ASSERT_TRUE(editor->TBtSaveClick());
    // Meanwhile one link was sent and the other removed, so the next save updates one and inserts one.
    SqlStatement::execute(database.db(), "update Tab_ProgramAttach set PA_SubmitState='已提交'");
    SqlStatement::execute(database.db(), "delete from Tab_ProgramAttach where DI_ID=2");
    type("，第二版");
    setName("新名字");
    inject(5);
    const QStringList before = snapshot();
    // Cleared so that only the dialogs of the failing save are checked.
    dialogs->clear();

    EXPECT_FALSE(editor->TBtSaveClick());
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(dialogs->askedTexts().contains(kSaved));
    // The session stays modified after the failure, so the edits are still unsaved.
    EXPECT_TRUE(editor->session().modified);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedSaveTest,
                         ::testing::Values(FailureCase{"document_file", nullptr},
                                           FailureCase{"archive_columns", kRefuseArchives},
                                           FailureCase{"link_insert", kRefuseLinkInsert},
                                           FailureCase{"program_row", kRefuseProgramUpdate},
                                           FailureCase{"link_update", kRefuseLinkUpdate}),
                         failureName);

// A refused statement is a database error: it reaches the editor's command guard, which shows it once
// in the error box, and the editor stays usable.
TEST_F(SaveTest, DatabaseErrorIsShownOnceInTheErrorBoxAndUnlocksTheSave)
{
    addProgram(5, "节目", 5);
    openExisting(5, "节目");
    type("改过");
    SqlStatement::execute(database.db(), kRefuseProgramUpdate);
    dialogs->clear();

    EXPECT_FALSE(editor->TBtSaveClick());
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, "错误!");
    EXPECT_TRUE(dialogs->asked()[0].text.contains("refused"));
    EXPECT_TRUE(child<QAction>("TBtSave")->isEnabled());
    EXPECT_EQ(editor->findChild<QWidget *>("pb_save"), nullptr);
}

// The insert trigger makes the copy's row fail, and the session, the stored names and the name box
// all return to program 5.
TEST_F(SaveTest, DatabaseErrorDuringSaveAsReturnsToTheOpenedProgram)
{
    addProgram(5, "节目", 5);
    openExisting(5, "节目");
    SqlStatement::execute(
        database.db(),
        "create trigger refuse before insert on Tab_ProgramInfo begin select raise(abort, 'refused'); end");
    dialogs->answerNextPrompt("副本");
    editor->mu_programsaveasClick();

    EXPECT_EQ(dialogs->asked().back().caption, "错误!");
    EXPECT_EQ(programNames(), QStringList{"节目"});
    EXPECT_EQ(editor->session().programId, 5);
    EXPECT_EQ(editor->session().loadedName, "节目");
    EXPECT_EQ(child<QLineEdit>("edt_name")->text(), "节目");
}

// Same injection and snapshot helpers, run on a program that has never been saved.
class FailedNewSaveTest : public FailedSaveTest
{
};

// After a failed first save, the trigger is dropped and whatever sits at program 1's document path
// is removed; the retry then writes one program with both links, and a further save adds no second
// row.
TEST_P(FailedNewSaveTest, RetriedMakesOneProgram)
{
    selectDisplays({4, 6});
    openNew();
    type("内容");
    setName("节目");
    inject(1);
    EXPECT_FALSE(editor->TBtSaveClick());
    EXPECT_EQ(programCount(), 0);
    EXPECT_TRUE(editor->session().newProgram);

    SqlStatement::execute(database.db(), "drop trigger if exists refuse");
    QDir(ProgramFilePaths(1).document()).removeRecursively();
    EXPECT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(programNames(), QStringList{"节目"});
    EXPECT_EQ(links(1).size(), 2);
    EXPECT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(programCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedNewSaveTest,
                         ::testing::Values(FailureCase{"document_file", nullptr},
                                           FailureCase{"archive_columns", kRefuseArchives},
                                           FailureCase{"link_insert", kRefuseLinkInsert}),
                         failureName);

// A command that saves the open program; both save and save for all selected displays are run
// against a program deleted meanwhile.
struct VanishedCase
{
    const char *title;
    std::function<void(TfrmEditInfo &)> command;
};

class VanishedProgramTest : public EditorFixture, public ::testing::WithParamInterface<VanishedCase>
{
};

// Both commands must report failure, insert no row, leave program 5's links as they were and write
// no page image for id 5.
TEST_P(VanishedProgramTest, SavingAProgramDeletedMeanwhileFailsAndWritesNothing)
{
    addProgram(5, "节目", 5);
    addLink(5, 1, 3);
    selectDisplays({2});
    openExisting(5, "节目", {1, 3});
    type("改过");
    // Another workstation deletes the program while it is open here.
    SqlStatement::execute(database.db(), "delete from Tab_ProgramInfo where PI_ID=5");
    const QList<LinkRow> before = links(5);
    dialogs->clear();

    GetParam().command(*editor);
    EXPECT_TRUE(dialogs->askedTexts().contains("节目信息保存失败！"));
    EXPECT_FALSE(dialogs->askedTexts().contains(kSaved));
    EXPECT_EQ(programCount(), 0);
    EXPECT_EQ(links(5), before);
    EXPECT_FALSE(QFile::exists(ProgramFilePaths(5).pageImage()));
}

INSTANTIATE_TEST_SUITE_P(Commands, VanishedProgramTest,
                         ::testing::Values(VanishedCase{"save", [](TfrmEditInfo &e) { e.TBtSaveClick(); }},
                                           VanishedCase{"save_for_selected",
                                                        [](TfrmEditInfo &e) { e.mu_saveasallledClick(); }}),
                         [](const auto &info) { return std::string(info.param.title); });

// The first save is refused for an empty name and the second succeeds; after both, the save
// action, the exit action and the file menu are enabled and no child named pb_save remains.
TEST_F(SaveTest, SaveCommandsAreUnlockedAfterEverySave)
{
    openNew();
    setName("");
    editor->TBtSaveClick();
    setName("节目");
    editor->TBtSaveClick();
    EXPECT_TRUE(child<QAction>("TBtSave")->isEnabled());
    EXPECT_TRUE(child<QAction>("TBtExit")->isEnabled());
    EXPECT_TRUE(child<QMenu>("mu_file")->isEnabled());
    EXPECT_EQ(editor->findChild<QWidget *>("pb_save"), nullptr);
}

// The row is stored with an empty start date: the date pickers keep the values they already had,
// and loading does not mark the session modified.
TEST_F(SaveTest, EmptyStartDateKeepsThePickersValue)
{
    addProgram(5, "节目", 5, "");
    openExisting(5, "节目");
    EXPECT_EQ(child<QDateEdit>("dtStartDate")->date(), QDate(2026, 5, 17));
    EXPECT_EQ(child<QDateEdit>("dtEndDate")->date(), QDate(2026, 12, 31));
    EXPECT_FALSE(editor->session().modified);
}

// ---- save as

using SaveAsTest = EditorFixture;

// Save as needs a stored program to copy from, so it is refused with one message while the program
// is new.
TEST_F(SaveAsTest, RefusedForAProgramNeverSaved)
{
    openNew();
    editor->mu_programsaveasClick();
    EXPECT_EQ(dialogs->askedTexts(), QStringList{"请先保存当前节目，再另存为!"});
}

// The program is opened with a padded name; answering its trimmed name is refused as a duplicate,
// the name box shows the stored name again, and no row is added and the session is not marked
// modified.
TEST_F(SaveAsTest, RefusedUnderTheCurrentNameAndTheNameBoxShowsItAgain)
{
    addProgram(5, "节目", 5);
    openExisting(5, " 节目 ");
    dialogs->answerNextPrompt("节目");
    editor->mu_programsaveasClick();

    EXPECT_TRUE(dialogs->askedTexts().contains(duplicateMessage("节目")));
    EXPECT_EQ(child<QLineEdit>("edt_name")->text(), "节目");
    EXPECT_EQ(programCount(), 1);
    EXPECT_EQ(editor->session().programId, 5);
    EXPECT_FALSE(editor->session().modified);
}

// Every link of program 5 is copied, displays 1 and 2, each at the largest order on its display (3
// and 8); the prompted name is stored with its blanks, and the session's list stays {1}.
TEST_F(SaveAsTest, StoresTheNameWithItsBlanksAndCopiesTheLinks)
{
    addProgram(5, "节目", 5);
    addProgram(6, "别的", 6);
    addLink(5, 1, 3);
    addLink(5, 2, 2);
    addLink(6, 2, 8);
    openExisting(5, "节目", {1});
    dialogs->answerNextPrompt("  新 节目 ");
    editor->mu_programsaveasClick();

    EXPECT_EQ(dialogs->asked()[0].caption, "请输入新的节目名称");
    // The lowest free id below the smallest one in use.
    EXPECT_EQ(programNames(), (QStringList{"  新 节目 ", "节目", "别的"}));
    EXPECT_EQ(links(4),
              (QList<LinkRow>{{1, 3, "未提交", "未接收", "未上传", 1, 0}, {2, 8, "未提交", "未接收", "未上传", 1, 0}}));
    EXPECT_EQ(links(5).size(), 2);
    EXPECT_EQ(editor->session().programId, 4);
    EXPECT_EQ(editor->session().currentName, "  新 节目 ");
    EXPECT_EQ(editor->session().linkedDisplays, QList<int>{1});
    EXPECT_TRUE(dialogs->askedTexts().contains(kSaved));
}

// After save as the session points at the copy, so the next save renames the copy and leaves the
// original's name alone.
TEST_F(SaveAsTest, LaterSavesUpdateTheNewProgram)
{
    addProgram(5, "节目", 5);
    openExisting(5, "节目");
    dialogs->answerNextPrompt("副本");
    editor->mu_programsaveasClick();
    setName("副本二");
    ASSERT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(programNames(), (QStringList{"副本二", "节目"}));
}

// With no answer queued the prompt is cancelled: the prompt is the only dialog and no row is
// written.
TEST_F(SaveAsTest, CancelledPromptDoesNothing)
{
    addProgram(5, "节目", 5);
    openExisting(5, "节目");
    editor->mu_programsaveasClick();
    EXPECT_EQ(programCount(), 1);
    EXPECT_EQ(dialogs->asked().size(), 1);
}

// A save as refused for a duplicate name leaves nothing that closing the editor has to ask about.
TEST_F(SaveAsTest, AfterARefusedSaveAsClosingAsksNothing)
{
    addProgram(5, "节目", 5);
    openExisting(5, "节目");
    setName("改过");
    dialogs->answerNextPrompt("节目");
    editor->mu_programsaveasClick();
    dialogs->clear();
    EXPECT_TRUE(editor->FormCloseQuery());
    EXPECT_TRUE(dialogs->asked().isEmpty());
}

// ---- save for all selected displays

using SaveForSelectedTest = EditorFixture;

// Display 2 is linked at order 0 with fresh states, while display 1's existing link keeps its
// states.
TEST_F(SaveForSelectedTest, LinksASelectedDisplayAndLeavesTheOthers)
{
    addProgram(5, "节目", 5);
    addLink(5, 1, 3);
    selectDisplays({2});
    openExisting(5, "节目", {1});
    editor->mu_saveasallledClick();

    EXPECT_EQ(links(5),
              (QList<LinkRow>{{1, 3, "已提交", "已接收", "已上传", 0, 1}, {2, 0, "未提交", "未接收", "未上传", 1, 0}}));
}

// Display 1's link to program 5 at order 9 is deleted and inserted again at 4, the largest order
// left on display 1 after the delete; the session is not modified afterwards.
TEST_F(SaveForSelectedTest, DeletesAndInsertsAnExistingLinkAtTheLargestRemainingOrder)
{
    addProgram(5, "节目", 5);
    addProgram(6, "别的", 6);
    addLink(5, 1, 9);
    addLink(6, 1, 4);
    selectDisplays({1});
    openExisting(5, "节目", {});
    editor->mu_saveasallledClick();

    EXPECT_EQ(links(5), (QList<LinkRow>{{1, 4, "未提交", "未接收", "未上传", 1, 0}}));
    EXPECT_FALSE(editor->session().modified);
}

// Rows and links from save for all selected displays are recorded, the tables are emptied, and a
// plain save of the same new program must produce the same names and the same two links.
TEST_F(SaveForSelectedTest, NewProgramWritesTheSameRowsAsSave)
{
    selectDisplays({3, 8});
    openNew();
    setName("节目");
    editor->mu_saveasallledClick();
    const QList<LinkRow> viaSelected = links(1);
    const QStringList names = programNames();

    SqlStatement::execute(database.db(), "delete from Tab_ProgramInfo");
    SqlStatement::execute(database.db(), "delete from Tab_ProgramAttach");
    openNew();
    setName("节目");
    ASSERT_TRUE(editor->TBtSaveClick());
    EXPECT_EQ(links(1), viaSelected);
    EXPECT_EQ(programNames(), names);
    EXPECT_EQ(viaSelected.size(), 2);
}

// ---- the program number taken by another workstation while saving

// A save without a window: a fixed name and an empty page.
class PlainHost : public ProgramSaveHost
{
public:
    // The name the saver reads, and writes back through setNameText.
    QString name = QStringLiteral("节目");
    // beginSave adds one and endSave takes one away, so 0 after a save means every begin was
    // matched by an end.
    int locked = 0;

    QString nameText() const override { return name; }
    void setNameText(const QString &text) override { name = text; }
    void focusName() override {}
    ProgramRow playAttributes() const override { return {}; }
    void beginSave(int) override { ++locked; }
    void setProgress(int) override {}
    void endSave() override { --locked; }
    const QTextDocument &document() const override { return m_document; }
    void renderPageImage(const ProgramFilePaths &files) override
    {
        // A page that fails to render fails the test at this point instead of letting the save go
        // on.
        ASSERT_TRUE(PageImageRenderer::RenderPageImage(m_document, files).ok);
    }
    QList<SaveTargetNode> displayTreeNodes() override { return {}; }
    int displayTreeNodeCount() override { return 0; }

private:
    QTextDocument m_document;
};

// A host whose rendering step lets another workstation store a program under the number the
// save has just chosen.
class RacingHost final : public PlainHost
{
public:
    // Holds a connection so the insert runs outside the saver's own statements.
    explicit RacingHost(QSqlDatabase db)
        : m_db(db)
    {
    }

    void renderPageImage(const ProgramFilePaths &files) override
    {
        PlainHost::renderPageImage(files);
        // The extra row takes id plus 100 and uses the save's id as its number; since a new
        // program's number equals its id in these tests, the save then finds its number taken and
        // asks the number question.
        SqlStatement::execute(m_db, "insert into Tab_ProgramInfo (PI_ID,PI_Single,PI_Matter) values (?,?,'别处')",
                              {files.programId() + 100, files.programId()});
    }

private:
    QSqlDatabase m_db;
};

// A host whose display tree is read after the number question, when another desk stores a new
// program under the id, or the number and play position, that this save has chosen.
class LateRacingHost final : public PlainHost
{
public:
    // Which of the chosen values the other desk takes: the id, or the number together with the
    // play position.
    enum class Taken { Id, NumberAndPosition };

    LateRacingHost(QSqlDatabase db, const ProgramEditSession &session, Taken taken)
        : m_db(db)
        , m_session(session)
        , m_taken(taken)
    {
    }

    // Only the first call inserts, so a save that reads the tree again does not hit the race a
    // second time.
    QList<SaveTargetNode> displayTreeNodes() override
    {
        if (!m_raced) {
            m_raced = true;
            const bool id = m_taken == Taken::Id;
            SqlStatement::execute(
                m_db, "insert into Tab_ProgramInfo (PI_ID,PI_Single,PI_LineSpace,PI_Matter) values (?,?,?,'别处')",
                {id ? m_session.programId : 90, id ? 2 : m_session.programNumber, id ? 2 : m_session.playPosition});
        }
        return {};
    }

private:
    QSqlDatabase m_db;
    // Read when the tree is asked for, so it sees the values the saver has already put into the
    // session; the session must outlive the host.
    const ProgramEditSession &m_session;
    Taken m_taken;
    bool m_raced = false;
};

// The race to run, and the id, number and play position the saved row must end up with.
struct LateRaceCase
{
    LateRacingHost::Taken taken;
    int id;
    int number;
    int position;
};

class LateRaceTest : public EditorFixture, public ::testing::WithParamInterface<LateRaceCase>
{
};

TEST_P(LateRaceTest, TheSaveTakesFreeNumbersWithoutAskingAndFilesForItsId)
{
    ProgramEditSession session;
    LateRacingHost host(database.db(), session, GetParam().taken);
    // The host's only name is 节目, so this query finds the row of this save and not the foreign
    // one.
    ASSERT_TRUE(ProgramSaver(session, host).TBtSave());

    // The success message is the only dialog, so no number question was asked.
    EXPECT_EQ(dialogs->askedTexts(), QStringList{kSaved});
    SqlStatement row(database.db(), "select * from Tab_ProgramInfo where PI_Matter='节目'");
    row.exec();
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.intValue("PI_ID"), GetParam().id);
    EXPECT_EQ(row.intValue("PI_Single"), GetParam().number);
    EXPECT_EQ(row.intValue("PI_LineSpace"), GetParam().position);
    EXPECT_EQ(session.programId, GetParam().id);
    EXPECT_EQ(session.programNumber, GetParam().number);
    // The archive's entry carries the id the row was stored under.
    EXPECT_TRUE(row.value("PI_Bmp").toByteArray().contains(QByteArray::number(GetParam().id) + ".bmp"));
    EXPECT_EQ(programCount(), 2);
}

// When the id is taken the row moves to id 2 and keeps number 1 and position 1; when the number
// and position are taken it keeps id 1 and moves to number 2 and position 2.
INSTANTIATE_TEST_SUITE_P(Taken, LateRaceTest,
                         ::testing::Values(LateRaceCase{LateRacingHost::Taken::Id, 2, 1, 1},
                                           LateRaceCase{LateRacingHost::Taken::NumberAndPosition, 1, 2, 2}));

using WriteLockTest = EditorFixture;

// The main thread holds the database write lock while a second thread saves; nothing may be stored
// until the lock is released, and then the save completes.
TEST_F(WriteLockTest, SaveWritesNothingWhileASendThreadHoldsTheDatabaseWriteLock)
{
    std::atomic<bool> saved{false};
    std::unique_lock held(ProcessState::instance().databaseWriteLock);
    std::thread saver([&] {
        PlainHost host;
        ProgramEditSession session;
        saved = ProgramSaver(session, host).TBtSave();
        // The saving thread closes its own database connection before it ends.
        Database::closeThreadConnection();
    });
    // The wait only shows that the save had not finished within 200 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(saved);
    EXPECT_EQ(programCount(), 0);
    held.unlock();
    saver.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(programNames(), QStringList{"节目"});
}

using NumberQuestionTest = EditorFixture;

// The racing row makes number 1 appear taken; answering No stores nothing of this save, keeps the
// program new and leaves the begin and end calls balanced.
TEST_F(NumberQuestionTest, DeclinedForANewProgramWritesNothingAndStaysNew)
{
    RacingHost host(database.db());
    ProgramEditSession session;
    dialogs->answerNext(DialogService::No);
    EXPECT_FALSE(ProgramSaver(session, host).TBtSave());

    EXPECT_EQ(dialogs->askedTexts(), QStringList{"编号:1节目已存在,发送时会覆盖原节目,是否继续？"});
    EXPECT_EQ(dialogs->asked()[0].caption, "确认!");
    EXPECT_EQ(programNames(), QStringList{"别处"});
    EXPECT_TRUE(session.newProgram);
    EXPECT_EQ(host.locked, 0);
}

// Answering Yes stores the program under the number already held by the other row.
TEST_F(NumberQuestionTest, AcceptedForANewProgramSavesUnderTheSameNumber)
{
    RacingHost host(database.db());
    ProgramEditSession session;
    dialogs->answerNext(DialogService::Yes);
    EXPECT_TRUE(ProgramSaver(session, host).TBtSave());
    EXPECT_EQ(programNames(), (QStringList{"节目", "别处"}));
}

// Declining during save as puts the id, number, both names and the host's name box back to program
// 5.
TEST_F(NumberQuestionTest, DeclinedDuringSaveAsReturnsToTheOpenedProgram)
{
    addProgram(5, "节目", 5);
    RacingHost host(database.db());
    ProgramEditSession session;
    session.newProgram = false;
    session.programId = 5;
    session.programNumber = 5;
    session.loadedName = session.currentName = QStringLiteral("节目");
    dialogs->answerNext(DialogService::No);
    EXPECT_FALSE(ProgramSaver(session, host).SaveProgramAs(QStringLiteral("副本")));

    EXPECT_EQ(session.programId, 5);
    EXPECT_EQ(session.programNumber, 5);
    EXPECT_EQ(session.loadedName, "节目");
    EXPECT_EQ(session.currentName, "节目");
    EXPECT_EQ(host.name, "节目");
    EXPECT_EQ(programNames(), (QStringList{"节目", "别处"}));
    EXPECT_EQ(host.locked, 0);
}

} // namespace
