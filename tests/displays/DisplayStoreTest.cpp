/*
 * Tests DisplayStore on a SQLite test database: insert and update read back through load, the
 * fixed columns written on insert and update, lookups by name and GPRS number with quotes in the
 * text, nextId, and setting the schedule and brightness of every display.
 * DisplayValidation::firstFailure is run over a table of drafts, each giving the message and the
 * kind of box for the first check that fails, or an empty message when the draft passes.
 */
#include "data/SqlStatement.h"
#include "displays/DisplayStore.h"
#include "displays/DisplayValidation.h"

#include "DisplayRows.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class DisplayStoreTest : public ::testing::Test
{
protected:
    // A complete record with groupId 7, where the remark holds a quote that must come back
    // unchanged.
    DisplayRecord record(int id, const QString &name, const QString &gprs)
    {
        DisplayRecord r;
        r.id = id;
        r.groupId = 7;
        r.name = name;
        r.gprsNumber = gprs;
        r.width = 96;
        r.height = 48;
        r.brightness = 9;
        r.schedule = "06:00-07:00,12:00-13:00,99:99-99:99,";
        r.installPlace = "东门";
        r.mobileNumber = "13800000000";
        r.remark = "备注'x";
        return r;
    }
    QVariant column(int id, const QString &name)
    {
        SqlStatement s(database.db(), QString("select %1 from Tab_DisplayInfo where DI_ID=?").arg(name));
        s.bind(id).exec();
        return s.next() ? s.value(0) : QVariant("<none>");
    }
    TestDatabase database;
    // Members are built in declaration order, so the store is handed the database only after it is
    // constructed.
    DisplayStore store{database.db()};
};

TEST_F(DisplayStoreTest, InsertWritesTheFieldsAndTheFixedColumnsOfANewDisplay)
{
    const DisplayRecord r = record(1, "北门'屏\"A", "BX-GP0000A1");
    store.insert(r);
    const auto loaded = store.load(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, r.name);
    EXPECT_EQ(loaded->groupId, 7);
    EXPECT_EQ(loaded->gprsNumber, r.gprsNumber);
    EXPECT_EQ(loaded->width, 96);
    EXPECT_EQ(loaded->height, 48);
    EXPECT_EQ(loaded->brightness, 9);
    EXPECT_EQ(loaded->schedule, r.schedule);
    EXPECT_EQ(loaded->installPlace, r.installPlace);
    EXPECT_EQ(loaded->mobileNumber, r.mobileNumber);
    EXPECT_EQ(loaded->remark, r.remark);
    struct Fixed
    {
        const char *column;
        QVariant value;
    };
    // Columns a new display gets whatever the record holds; they are compared as text so that
    // numbers and strings can share one list.
    for (const Fixed &f : {Fixed{"DI_Port", 27694}, Fixed{"DI_IsSCL", 0}, Fixed{"DI_Baudrate", 0}, Fixed{"DI_Delay", 0},
                           Fixed{"DI_IsOnOff", 3}, Fixed{"DI_Auditing", 0}, Fixed{"DI_Special", QString("否")}})
        EXPECT_EQ(column(1, f.column).toString(), f.value.toString()) << f.column;
}

TEST_F(DisplayStoreTest, UpdateRewritesTheRecordAndMarksItSaved)
{
    store.insert(record(1, "A", "BX-GP0000A1"));
    store.insert(record(2, "B", "BX-GP0000B2"));
    DisplayRecord changed = record(1, "A2", "BX-GP0000C3");
    changed.groupId = 0;
    changed.brightness = 0;
    store.update(changed);
    EXPECT_EQ(store.load(1)->name, "A2");
    EXPECT_EQ(store.load(1)->gprsNumber, "BX-GP0000C3");
    EXPECT_EQ(store.load(1)->groupId, 0);
    EXPECT_EQ(store.load(1)->brightness, 0);
    // An update writes DI_Port 5005, while display 2, only inserted, keeps the insert's 27694.
    EXPECT_EQ(column(1, "DI_Port").toInt(), 5005);
    EXPECT_EQ(column(2, "DI_Port").toInt(), 27694);
    EXPECT_EQ(store.load(2)->name, "B");
}

TEST_F(DisplayStoreTest, LoadOfAMissingDisplayIsEmpty)
{
    EXPECT_FALSE(store.load(5));
}

TEST_F(DisplayStoreTest, NameAndNumberLookupsFindNamesWithQuotesUnchanged)
{
    store.insert(record(3, "O'Brien \"1\"", "BX-GP0000'1"));
    // A name shaped like SQL, which must match only itself.
    store.insert(record(4, "x' OR '1'='1", "BX-GP0000B2"));
    struct Case
    {
        QString name;
        std::optional<int> except;
        bool taken;
    };
    // except leaves one display id out of the check: display 3's name is free when 3 is excluded
    // but taken when 4 is, and a prefix of a name does not match.
    for (const Case &c : {Case{"O'Brien \"1\"", std::nullopt, true}, Case{"O'Brien \"1\"", 3, false},
                          Case{"O'Brien \"1\"", 4, true}, Case{"O'Brien", std::nullopt, false},
                          Case{"x' OR '1'='1", std::nullopt, true}, Case{"y' OR '1'='1", std::nullopt, false}})
        EXPECT_EQ(store.nameTaken(c.name, c.except), c.taken) << c.name.toStdString();
    EXPECT_EQ(store.idByName("O'Brien \"1\""), 3);
    EXPECT_FALSE(store.idByName("nobody"));
    EXPECT_TRUE(store.gprsNumberTaken("BX-GP0000'1"));
    EXPECT_FALSE(store.gprsNumberTaken("BX-GP0000'2"));
}

TEST_F(DisplayStoreTest, NextIdIsOneForAnEmptyTableThenLargestPlusOne)
{
    // The next id is one more than the largest id, not the count: after id 41 alone it is 42.
    EXPECT_EQ(store.nextId(), 1);
    store.insert(record(41, "A", "BX-GP0000A1"));
    EXPECT_EQ(store.nextId(), 42);
}

TEST_F(DisplayStoreTest, BulkUpdatesReachEveryDisplay)
{
    for (int id : {1, 2, 3})
        store.insert(record(id, QString("D%1").arg(id), QString("BX-GP00000%1").arg(id)));
    store.setScheduleOfAll("01:00-02:00,16:30-19:00,99:99-99:99,");
    store.setBrightnessOfAll(0);
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(store.load(id)->schedule, "01:00-02:00,16:30-19:00,99:99-99:99,");
        EXPECT_EQ(store.load(id)->brightness, 0);
    }
}

// An empty message means the draft must pass, and box is then not checked.
struct ValidationCase
{
    const char *what;
    QString name;
    int width;
    int height;
    QString gprs;
    std::optional<int> editedId;
    QString message; // empty: passes
    DisplayValidation::Failure::Box box;
};

class DisplayValidationTest : public DisplayStoreTest, public ::testing::WithParamInterface<ValidationCase>
{
};

TEST_P(DisplayValidationTest, ReportsTheFirstFailingCheck)
{
    // Two existing displays give the duplicate-name checks something to hit; the draft has id 0,
    // and only its name, size and number vary.
    store.insert(record(1, "Existing'1", "BX-GP0000E1"));
    store.insert(record(2, "Other", "BX-GP0000E2"));
    const ValidationCase &c = GetParam();
    DisplayRecord draft = record(0, c.name, c.gprs);
    draft.width = c.width;
    draft.height = c.height;
    const auto failure = DisplayValidation::firstFailure(draft, store, c.editedId);
    if (c.message.isEmpty()) {
        EXPECT_FALSE(failure) << c.what << ": " << failure->message.toStdString();
        return;
    }
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->message, c.message) << c.what;
    EXPECT_EQ(failure->box, c.box) << c.what;
}

using Box = DisplayValidation::Failure::Box;
// An 11-character GPRS number that differs from the placeholder.
const QString ok = "BX-GP0000A1";

// The order of the cases shows precedence: the name first, then height before width, then the GPRS
// number. Name and size failures use the Hint box and number failures use the Information box.
// Only the exact upper-case placeholder is refused, and length counts characters, so 11 Chinese
// characters pass.
INSTANTIATE_TEST_SUITE_P(
    InOrder, DisplayValidationTest,
    ::testing::Values(
        ValidationCase{"empty name before everything", "", 0, 0, "BX-GP0000xx", {}, "请输入显示屏名称！", Box::Hint},
        ValidationCase{"duplicate name before the size",
                       "Existing'1",
                       0,
                       0,
                       "",
                       {},
                       "已经存在相同名称的显示屏，请确认！",
                       Box::Hint},
        ValidationCase{"duplicate of another display when editing", "Other", 160, 128, ok, 1,
                       "已经存在相同名称的显示屏，请确认！", Box::Hint},
        ValidationCase{"own name when editing", "Existing'1", 160, 128, ok, 1, "", Box::Hint},
        ValidationCase{"height before width", "New", 0, 0, ok, {}, "显示屏的高度设置错误，请确认！", Box::Hint},
        ValidationCase{"negative height", "New", 160, -16, ok, {}, "显示屏的高度设置错误，请确认！", Box::Hint},
        ValidationCase{"width", "New", 0, 128, "BX-GP0000xx", {}, "显示屏的宽度设置错误，请确认！", Box::Hint},
        ValidationCase{
            "placeholder number", "New", 16, 16, "BX-GP0000xx", {}, "请设置显示屏GPRS编号.", Box::Information},
        ValidationCase{
            "number too short", "New", 16, 16, "BX-GP0000x", {}, "请修改显示屏GPRS编号长度: 11位.", Box::Information},
        ValidationCase{
            "number too long", "New", 16, 16, "BX-GP0000xxx", {}, "请修改显示屏GPRS编号长度: 11位.", Box::Information},
        ValidationCase{"empty number", "New", 16, 16, "", {}, "请修改显示屏GPRS编号长度: 11位.", Box::Information},
        ValidationCase{"other 11 characters pass", "New", 16, 16, "bx-gp0000xx", {}, "", Box::Hint},
        ValidationCase{"Chinese 11 characters pass", "New", 160, 128, "一二三四五六七八九十壹", {}, "", Box::Hint}));

} // namespace
