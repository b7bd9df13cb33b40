/*
 * Runs the marqueelinkctl register commands as child processes on the fixture's program folder and
 * checks their exit status, standard output and standard error. It covers sign-in for "groups
 * --user" and refusals of bad commands and options with status 2. It also covers init-db's admin
 * password rules, a start with no screen, display and group changes with their operation log, and
 * date-checked queries with an xlsx export. The last part checks how listings are laid out as
 * text. Each command sees what the earlier ones in its test stored, and the tests read it back
 * through the fixture's listing and column helpers.
 */
#include "CtlDatabase.h"

#include <QFile>
#include <QJsonObject>

namespace {

using CtlRegisterTest = CtlDatabase;

// Each case signs in to "groups" in a fresh process. The last case passes with both the user and
// the password padded by spaces, so both are trimmed before the check. A user made only of spaces
// gets its own message instead of the failed-login one.
TEST_F(CtlRegisterTest, SignInIsCheckedAsTheLoginWindowChecksIt)
{
    struct Case
    {
        const char *user;
        const char *password; // nullptr: no MARQUEELINK_PASSWORD
        int status;
        const char *message;
    };
    // A wrong password and an unknown user give the same message, so the output never tells which
    // of the two was wrong.
    const Case cases[] = {
        {"admin", "wrong", 1, "登陆失败，不存在该用户或密码错误！"},
        {"nobody", "secret", 1, "登陆失败，不存在该用户或密码错误！"},
        {"   ", "secret", 1, "请输入用户名！"},
        {"admin", nullptr, 1, "未提供密码：标准输入不是终端，请设置环境变量 MARQUEELINK_PASSWORD"},
        {" admin ", " secret ", 0, ""},
    };
    for (const Case &c : cases) {
        // A new process per case keeps a variable set for one case out of the next.
        CtlProcess process(folder.path());
        // With nullptr the variable is removed rather than set empty, so the case sees no password
        // at all.
        if (c.password != nullptr)
            process.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), QString::fromUtf8(c.password));
        else
            process.removeVariable(QStringLiteral("MARQUEELINK_PASSWORD"));
        const CtlOutcome outcome =
            process.run({QStringLiteral("groups"), QStringLiteral("--user"), QString::fromUtf8(c.user)});
        EXPECT_EQ(outcome.status, c.status) << c.user;
        // Trimmed so the trailing newline does not matter; a success expects nothing on standard
        // error.
        EXPECT_EQ(outcome.err.trimmed(), QString::fromUtf8(c.message)) << c.user;
    }
}

TEST_F(CtlRegisterTest, UnknownCommandsShowTheUsageWithStatusTwo)
{
    // No command at all, an unknown command and a known command with a stray extra word all count
    // as unknown.
    for (const QStringList &arguments : {QStringList{}, QStringList{"launch"}, QStringList{"displays", "extra"}}) {
        const CtlOutcome outcome = ctl(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.err.startsWith(QStringLiteral("用法:"))) << outcome.err.toStdString();
    }
}

// The refusal names every unknown option in the order given, separated by a space, e.g. "--x --y".
// It writes nothing to standard output.
TEST_F(CtlRegisterTest, UnknownOptionsAreNamedAndRefusedWithStatusTwo)
{
    struct Case
    {
        QStringList arguments;
        const char *named;
    };
    const Case cases[] = {
        {{"groups", "--grup", "北区"}, "--grup"},
        {{"displays", "--jsn"}, "--jsn"},
        {{"group", "add", "北区", "--parant", "1"}, "--parant"},
        {{"send", "poweron", "--all", "--timout", "5"}, "--timout"},
        {{"init-db", "--force"}, "--force"},
        {{"groups", "--x", "--y"}, "--x --y"},
    };
    for (const Case &c : cases) {
        const CtlOutcome outcome = ctl(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments.join(' ').toStdString();
        // The newline right after the names means the whole list sits on the first line and
        // nothing else follows it there.
        EXPECT_TRUE(outcome.err.startsWith(QStringLiteral("未知参数：") + QString::fromUtf8(c.named) + '\n'))
            << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    }
    // Among the cases was "group add 北区 --parant 1": an empty group listing shows the options were
    // checked before the add could run.
    EXPECT_TRUE(column(listing({"groups"}), "name").isEmpty()) << "the refused add must not have run";
}

// The admin password given to init-db loses its leading and trailing spaces and tabs but keeps
// inner ones. An empty or blank password is refused before any database file is made.
TEST_F(CtlRegisterTest, InitDbTrimsTheAdminPasswordAndRefusesAnEmptyOne)
{
    struct Case
    {
        const char *given;
        int status;
        const char *signIn; // a password that then signs in, or nullptr
    };
    const Case cases[] = {
        {"  padded\t", 0, "padded"},
        {"inner space", 0, "inner space"},
        {"", 1, nullptr},
        {" \t ", 1, nullptr},
    };
    for (const Case &c : cases) {
        // A folder of its own per case, so the file check below sees only what this case's init-db
        // made.
        TempProgramFolder own;
        CtlProcess creator(own.path());
        creator.setVariable(QStringLiteral("MARQUEELINK_ADMIN_PASSWORD"), QString::fromUtf8(c.given));
        const CtlOutcome created = creator.run({QStringLiteral("init-db")});
        EXPECT_EQ(created.status, c.status) << c.given;
        if (c.signIn == nullptr) {
            EXPECT_EQ(created.err.trimmed(), QStringLiteral("管理员密码不能为空")) << c.given;
            // The refusal comes before the database file exists, so no half-made database is left
            // behind.
            EXPECT_FALSE(QFile::exists(own.filePath(QStringLiteral("marqueelink.db")))) << c.given;
            continue;
        }
        CtlProcess user(own.path());
        // Signing in with the trimmed form proves what was stored: "  padded\t" signs in as
        // "padded".
        user.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), QString::fromUtf8(c.signIn));
        const CtlOutcome signedIn =
            user.run({QStringLiteral("groups"), QStringLiteral("--user"), QStringLiteral("admin")});
        EXPECT_EQ(signedIn.status, 0) << c.given << ": " << signedIn.err.toStdString();
    }
}

// QT_QPA_PLATFORM names xcb while DISPLAY and WAYLAND_DISPLAY are removed. Any need for a
// window-system connection would therefore fail, and init-db must still succeed and create the
// file.
TEST_F(CtlRegisterTest, RunsWithoutAScreenWhateverPlatformTheEnvironmentNames)
{
    TempProgramFolder own;
    CtlProcess creator(own.path());
    creator.setVariable(QStringLiteral("MARQUEELINK_ADMIN_PASSWORD"), kPassword);
    creator.setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    creator.removeVariable(QStringLiteral("DISPLAY"));
    creator.removeVariable(QStringLiteral("WAYLAND_DISPLAY"));
    const CtlOutcome created = creator.run({QStringLiteral("init-db")});
    EXPECT_EQ(created.status, 0) << created.err.toStdString();
    EXPECT_TRUE(QFile::exists(own.filePath(QStringLiteral("marqueelink.db"))));
}

TEST_F(CtlRegisterTest, DisplaysAreAddedEditedAndDeletedWithTheOperationLog)
{
    expectSuccess({"group", "add", "北区"});
    // A display added with every field the listing shows, so each one can be read back below.
    const CtlOutcome added = ctl({"display", "add", "--name", "北门", "--number", "BX-GP000001", "--group", "北区",
                                  "--brightness", "7", "--schedule", "06:30-22:00"});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    EXPECT_EQ(added.out.trimmed(), QStringLiteral("显示屏信息保存成功！"));

    QJsonArray displays = listing({"displays"});
    ASSERT_EQ(displays.size(), 1);
    const QJsonObject display = displays[0].toObject();
    EXPECT_EQ(display.value("name").toString(), QStringLiteral("北门"));
    EXPECT_EQ(display.value("number").toString(), QStringLiteral("BX-GP000001"));
    EXPECT_EQ(display.value("group").toString(), QStringLiteral("北区"));
    EXPECT_EQ(display.value("brightness").toString(), QStringLiteral("7"));
    // Only the prefix up to the comma is fixed; the stored schedule holds more after the given
    // range.
    EXPECT_TRUE(display.value("schedule").toString().startsWith(QStringLiteral("06:30-22:00,")));

    // An edit changes only what it is given: the group stays 北区. The single quote in the new name
    // must come back unchanged in the listing and the messages.
    expectSuccess({"display", "edit", "北门", "--name", "北门'东", "--remark", "x"});
    displays = listing({"displays"});
    EXPECT_EQ(column(displays, "name"), QStringList{QStringLiteral("北门'东")});
    EXPECT_EQ(column(displays, "group"), QStringList{QStringLiteral("北区")});

    const CtlOutcome deleted = ctl({"display", "delete", "北门'东"});
    ASSERT_EQ(deleted.status, 0) << deleted.err.toStdString();
    EXPECT_EQ(deleted.out.trimmed(), QStringLiteral("显示屏[北门'东]信息删除成功！"));
    EXPECT_TRUE(listing({"displays"}).isEmpty());

    const QJsonArray log = listing({"userlog"});
    // Three log rows numbered 1 to 3 in order. The 用户名 column is empty for the add, holds the name
    // before the change for the edit, and holds the deleted name for the delete.
    EXPECT_EQ(column(log, "信息"), (QStringList{"增加显示屏", "修改显示屏", "删除显示屏"}));
    EXPECT_EQ(column(log, "用户名"), (QStringList{"", "北门", "北门'东"}));
    EXPECT_EQ(column(log, "序号"), (QStringList{"1", "2", "3"}));
}

// Display A exists first so that duplicates of its name and number can be refused.
TEST_F(CtlRegisterTest, DisplayChangesAreRefusedWithTheEditorsMessages)
{
    expectSuccess({"display", "add", "--name", "A", "--number", "BX-GP000001"});
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    // The number must be 11 characters long, as "BX-GP000001" is, so "BX-GP1" with 6 is refused.
    // Brightness must lie in 0 to 15, so 16 fails. A non-integer width gets the parse message and
    // not the range one.
    const Case cases[] = {
        {{"display", "add", "--name", " ", "--number", "BX-GP000002"}, "请输入显示屏名称！"},
        {{"display", "add", "--name", "A", "--number", "BX-GP000002"}, "已经存在相同名称的显示屏，请确认！"},
        {{"display", "add", "--name", "B"}, "请设置显示屏GPRS编号."},
        {{"display", "add", "--name", "B", "--number", "BX-GP1"}, "请修改显示屏GPRS编号长度: 11位."},
        {{"display", "add", "--name", "B", "--number", "BX-GP000001"}, "您指定的GPRS编号已存在，请重新输入!"},
        {{"display", "add", "--name", "B", "--number", "BX-GP000002", "--height", "0"},
         "显示屏的高度设置错误，请确认！"},
        {{"display", "add", "--name", "B", "--number", "BX-GP000002", "--width", "-1"},
         "显示屏的宽度设置错误，请确认！"},
        {{"display", "add", "--name", "B", "--number", "BX-GP000002", "--group", "无此组"}, "分组[无此组]不存在！"},
        {{"display", "add", "--name", "B", "--number", "BX-GP000002", "--brightness", "16"}, "亮度须在 0 到 15 之间"},
        {{"display", "add", "--name", "B", "--number", "BX-GP000002", "--width", "wide"},
         "参数 --width 不是整数：wide"},
        {{"display", "edit", "Z", "--name", "Y"}, "当前显示屏[Z]不存在！"},
        {{"display", "delete", "Z"}, "当前显示屏[Z]不存在！"},
        {{"display", "rename", "A"}, "未知操作：display rename"},
    };
    for (const Case &c : cases)
        expectFailure(c.arguments, QString::fromUtf8(c.message));
    // After every refusal only A is listed, and the log holds only A's add, so no refused command
    // changed anything.
    EXPECT_EQ(column(listing({"displays"}), "name"), QStringList{"A"});
    EXPECT_EQ(listing({"userlog"}).size(), 1);
}

TEST_F(CtlRegisterTest, GroupsAreAddedRenamedAndDeleted)
{
    expectSuccess({"group", "add", "城区"});
    // --parent names the parent group by name.
    expectSuccess({"group", "add", "东区", "--parent", "城区"});
    expectSuccess({"display", "add", "--name", "A", "--number", "BX-GP000001", "--group", "东区"});
    expectFailure({"group", "add", "城区"}, "已经存在相同名称的分组，请确认！");
    expectFailure({"group", "add", "  "}, "请输入分组名称！");
    // Renaming onto an existing name is refused with the same message as adding one.
    expectFailure({"group", "rename", "东区", "城区"}, "已经存在相同名称的分组，请确认！");
    expectFailure({"group", "delete", "西区"}, "分组[西区]不存在！");
    // The rename carries over to the child's parent column and to the display's group column
    // below.
    expectSuccess({"group", "rename", "东区", "东城"});

    QJsonArray groups = listing({"groups"});
    EXPECT_EQ(column(groups, "name"), (QStringList{"城区", "东城"}));
    EXPECT_EQ(column(groups, "parent"), (QStringList{"", "城区"}));
    EXPECT_EQ(column(listing({"displays"}), "group"), QStringList{"东城"});

    // Deleting a group keeps its display, which is left with an empty group.
    const CtlOutcome deleted = ctl({"group", "delete", "东城"});
    EXPECT_EQ(deleted.out.trimmed(), QStringLiteral("分组已删除！"));
    EXPECT_EQ(column(listing({"groups"}), "name"), QStringList{"城区"});
    EXPECT_EQ(column(listing({"displays"}), "group"), QStringList{""});
}

TEST_F(CtlRegisterTest, QueriesCheckTheirDatesAndExportTheOperationLog)
{
    // A month of 13 and a word are both unparsable, and each gets the message of its own field
    // (从(B) or 至).
    expectFailure({"sendlog", "--from", "2026-13-01"}, "从(B)：不允许为空！");
    expectFailure({"userlog", "--to", "yesterday"}, "至：不允许为空！");
    expectFailure({"tasks", "purge"}, "未知操作：tasks purge");
    EXPECT_TRUE(listing({"sendlog", "--from", "2026-01-01", "--to", "2026-12-31"}).isEmpty());
    EXPECT_TRUE(listing({"tasks"}).isEmpty());
    // Clearing an empty task table still succeeds.
    expectSuccess({"tasks", "clear"});

    expectSuccess({"display", "add", "--name", "A", "--number", "BX-GP000001"});
    // A range in 2000 leaves out the row just logged by the add.
    EXPECT_TRUE(listing({"userlog", "--from", "2000-01-01", "--to", "2000-01-02"}).isEmpty());
    const QString file = folder.filePath(QStringLiteral("log.xlsx"));
    const CtlOutcome exported = ctl({"userlog", "--xlsx", file});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    QFile workbook(file);
    ASSERT_TRUE(workbook.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and zip files begin with "PK".
    EXPECT_TRUE(workbook.read(2) == "PK");
}

TEST_F(CtlRegisterTest, TextListingHasAHeadingLineAndOneLinePerRow)
{
    expectSuccess({"group", "add", "城区"});
    const CtlOutcome outcome = ctl({"groups"});
    ASSERT_EQ(outcome.status, 0);
    // A heading line of column names, then one line per row, all tab-separated. An empty parent
    // leaves nothing between the last tab and the newline.
    EXPECT_EQ(outcome.out, QStringLiteral("id\tname\tparent\n1\t城区\t\n"));
}

TEST_F(CtlRegisterTest, TextListingEscapesControlCharacters)
{
    struct Case
    {
        const char *name;
        const char *shown;
    };
    const Case cases[] = {
        {"a\tb", "a\\tb"},
        {"two\nlines", "two\\nlines"},
        {"cr\rhere", "cr\\rhere"},
        {"\x1b]0;owned\x07title", "\\u001b]0;owned\\u0007title"},
        {"\x1b[2J", "\\u001b[2J"},
        {"del\x7f", "del\\u007f"},
        {"c1\xc2\x9b", "c1\\u009b"},
        {"sep\xe2\x80\xa8x", "sep\\u2028x"},
        {"back\\slash", "back\\\\slash"},
        {"北区", "北区"},
    };
    QStringList stored;
    for (const Case &c : cases) {
        expectSuccess({"group", "add", QString::fromUtf8(c.name)});
        stored << QString::fromUtf8(c.name);
    }
    const CtlOutcome outcome = ctl({"groups"});
    ASSERT_EQ(outcome.status, 0);
    // Rows in the order added, one line each: nothing stored split a row.
    const QStringList lines = outcome.out.split('\n', Qt::SkipEmptyParts);
    // One heading line plus one line per case; any name that split its row would add lines.
    ASSERT_EQ(lines.size(), std::size(cases) + 1) << outcome.out.toStdString();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[int(i) + 1].section('\t', 1, 1), QString::fromUtf8(cases[i].shown)) << i;
    // The JSON listing returns the names as stored, without any escaping.
    EXPECT_EQ(column(listing({"groups"}), "name"), stored) << "JSON keeps the text";
}

} // namespace
