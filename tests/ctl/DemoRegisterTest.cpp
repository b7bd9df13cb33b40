/*
 * Checks the demo register that init-db fills on a first run. FirstRunFolder runs marqueelinkctl
 * in a fresh TempProgramFolder. It runs init-db with the admin password and an optional
 * MARQUEELINK_DEMO value, then fetches JSON listings signed in as admin, and reads the SQLite file
 * directly to count program links. The first test fills the register, points a --demo gateway
 * simulator at the folder and sends every program, then shows that a second init-db refuses and
 * changes nothing. The second test tries the option and the variable together.
 */
#include "CtlDatabase.h"
#include "GatewaySimulatorProcess.h"

#include "DemoFleet.h"

#include <QFile>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// A new program folder, as ./run.sh finds it on a first run, and the admin's commands in it.
class FirstRunFolder final
{
public:
    // When demoVariable is null the variable is removed rather than left alone, so a
    // MARQUEELINK_DEMO in the test's own environment does not reach the case being run.
    CtlOutcome initDb(const QStringList &arguments, const char *demoVariable = nullptr) const
    {
        CtlProcess creator(folder.path());
        creator.setVariable(QStringLiteral("MARQUEELINK_ADMIN_PASSWORD"), QStringLiteral("secret"));
        if (demoVariable)
            creator.setVariable(QStringLiteral("MARQUEELINK_DEMO"), QString::fromUtf8(demoVariable));
        else
            creator.removeVariable(QStringLiteral("MARQUEELINK_DEMO"));
        return creator.run(QStringList{QStringLiteral("init-db")} + arguments);
    }
    QJsonArray listing(const QString &what) const
    {
        CtlProcess admin(folder.path());
        admin.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), QStringLiteral("secret"));
        // A non-zero exit is reported but the output is still parsed; output that is not a JSON
        // array yields an empty array, which the comparisons that follow then fail on.
        const CtlOutcome outcome = admin.run({what, "--user", "admin", "--json"});
        EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
        return QJsonDocument::fromJson(outcome.out.toUtf8()).array();
    }
    // What the register holds: displays, groups and programs by name.
    QStringList registerNames() const
    {
        // Programs are named by their PI_Matter column; with the demo register this gives 3 + 1 +
        // 1 = 5 names, displays first, then groups, then programs.
        return column(listing("displays"), "name") + column(listing("groups"), "name")
            + column(listing("programs"), "PI_Matter");
    }
    int programLinks() const
    {
        // A named connection leaves the default connection untouched; -1 means the file could not
        // be opened or the query returned no row.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("links"));
        db.setDatabaseName(folder.filePath(QStringLiteral("marqueelink.db")));
        int links = -1;
        if (db.open()) {
            QSqlQuery query(QStringLiteral("select count(*) from Tab_ProgramAttach a join Tab_ProgramInfo p on "
                                           "p.PI_ID=a.PI_ID where p.PI_Bmp is not null"),
                            db);
            links = query.next() ? query.value(0).toInt() : -1;
        }
        // The handle must be released before removeDatabase, or Qt warns that the connection is
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("links"));
        return links;
    }

    TempProgramFolder folder;
};

TEST(CtlDemoRegister, IsFilledOnceWithTheDisplaysTheSimulatorReportsOnlineAndCanBeSentAtOnce)
{
    const FirstRunFolder run;
    const TempProgramFolder &folder = run.folder;
    const auto initDb = [&run](const QStringList &arguments) { return run.initDb(arguments); };
    const auto listing = [&run](const QString &what) { return run.listing(what); };
    const CtlOutcome created = initDb({"--demo"});
    ASSERT_EQ(created.status, 0) << created.err.toStdString();
    EXPECT_TRUE(created.out.contains(QStringLiteral("已填入演示数据"))) << created.out.toStdString();

    const QJsonArray displays = listing("displays");
    EXPECT_EQ(column(displays, "number"), DemoFleet::onlineNumbers());
    // QStringList(3, value) is three copies, one per demo display.
    EXPECT_EQ(column(displays, "group"), QStringList(3, QStringLiteral("演示分组")));
    EXPECT_EQ(column(displays, "remark"), QStringList(3, QStringLiteral("演示数据，可删除")));
    EXPECT_EQ(column(listing("groups"), "name"), QStringList{"演示分组"});
    EXPECT_EQ(column(listing("programs"), "PI_Matter"), QStringList{"演示节目"});
    EXPECT_EQ(run.programLinks(), 3) << "the program, with its page image, goes to every demo display";

    GatewaySimulatorProcess gateway{{QStringLiteral("--demo")}};
    ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
    {
        // The settings file is written after init-db and closed when this block ends, before any
        // later run reads it, so the listing and send below reach the simulator on its own port.
        QFile settings(folder.filePath(QStringLiteral("marqueelink.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        QTextStream(&settings) << "[INFORMATION]\nServerIP=127.0.0.1\nServerPort=" << gateway.port()
                               << "\nSendWaitMS=100\n";
    }
    EXPECT_EQ(column(listing("online"), "number"), DemoFleet::onlineNumbers());
    CtlProcess admin(folder.path());
    admin.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), QStringLiteral("secret"));
    const CtlOutcome sent = admin.run({"send", "programs", "--all", "--user", "admin"});
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    // One submitted line per demo display.
    EXPECT_EQ(sent.out.count(QStringLiteral("已提交")), 3) << sent.out.toStdString();

    // A second first run finds the database and leaves it as it is.
    const QStringList before = run.registerNames();
    // Exit status 1 with the existing-file message; registerNames was taken just before, so an
    // unchanged register is checked, not assumed.
    const CtlOutcome again = initDb({"--demo"});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.startsWith(QStringLiteral("数据库文件已存在："))) << again.err.toStdString();
    EXPECT_EQ(run.registerNames(), before);
}

TEST(CtlDemoRegisterChoice, IsLeftOutWithMarqueelinkDemo0OrWithoutTheOption)
{
    struct Case
    {
        QStringList arguments;
        const char *demoVariable;
        const char *said; // a line init-db prints about the demo register, or nullptr
        int displays;
    };
    // Variable 0 with --demo prints a demo line but adds nothing; no option prints no demo line at
    // all; variable 1 with --demo adds the three displays.
    const Case cases[] = {
        {{"--demo"}, "0", "MARQUEELINK_DEMO=0：未填入演示数据", 0},
        {{}, nullptr, nullptr, 0},
        {{"--demo"}, "1", "已填入演示数据：分组“演示分组”及其显示屏，节目“演示节目”", 3},
    };
    for (const Case &c : cases) {
        const FirstRunFolder run;
        const CtlOutcome created = run.initDb(c.arguments, c.demoVariable);
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        // init-db prints one line of its own, plus one about the demo register when the case names
        // it, hence 2 or 1.
        const QStringList lines = created.out.trimmed().split('\n');
        EXPECT_EQ(lines.size(), c.said ? 2 : 1) << created.out.toStdString();
        if (c.said) {
            EXPECT_EQ(lines.back(), QString::fromUtf8(c.said));
        }
        EXPECT_EQ(run.listing("displays").size(), c.displays) << c.arguments.join(' ').toStdString();
        // Five names when the register is filled: three displays, one group and one program.
        EXPECT_EQ(run.registerNames().size(), c.displays == 0 ? 0 : 5);
    }
}

} // namespace
