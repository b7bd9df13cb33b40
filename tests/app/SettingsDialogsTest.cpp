#include "app/ConsoleRestart.h"
#include "app/TfrmConnect.h"
#include "app/Tfrmtcptimeout.h"

#include "FreshPostgresDatabase.h"
#include "ScriptedDialogService.h"
#include "StalledListener.h"
#include "TempProgramFolder.h"

#include "common/Settings.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The key lines of the settings file, in file order.
QStringList settingsLines()
{
    QFile file(Settings::filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n'))
        if (line.contains('='))
            lines << line.trimmed();
    return lines;
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    SettingsDialogTest() { Settings::instance().setValues(SettingsValues{}); }

    void setText(QWidget &dialog, const char *name, const QString &text)
    {
        dialog.findChild<QLineEdit *>(name)->setText(text);
    }
    QString text(QWidget &dialog, const char *name) { return dialog.findChild<QLineEdit *>(name)->text(); }
    void click(QWidget &dialog, const char *name) { dialog.findChild<QPushButton *>(name)->click(); }

    TempProgramFolder folder;
    ScriptedDialogService::Installed dialogs;
};

class ConnectDialogTest : public SettingsDialogTest
{
protected:
    ConnectDialogTest()
    {
        SettingsValues values;
        values.serverIp = "10.1.2.3";
        values.serverPort = 16000;
        values.password = "pw";
        values.databaseUrl = "postgresql://desk:hidden@db.example:5433/marquee";
        values.serverDatabaseUrl = "postgresql://archive@db2.example/recycle";
        Settings::instance().setValues(values);
        dialog.setQuitFunction([this] { ++quits; });
        dialog.show();
        ConsoleRestart::clear();
    }
    ~ConnectDialogTest() override { ConsoleRestart::clear(); }

    TfrmConnect dialog;
    int quits = 0;
};

TEST_F(ConnectDialogTest, ShowsTheCurrentValues)
{
    EXPECT_EQ(text(dialog, "EdtIP"), "10.1.2.3");
    EXPECT_EQ(text(dialog, "EdtName"), "16000");
    EXPECT_EQ(text(dialog, "EdtPassWD"), "pw");
    EXPECT_EQ(dialog.findChild<QLineEdit *>("EdtPassWD")->echoMode(), QLineEdit::Password);
    // A password inside an address is never shown.
    EXPECT_EQ(text(dialog, "EdtDatabaseUrl"), "postgresql://desk:******@db.example:5433/marquee");
    EXPECT_EQ(text(dialog, "EdtServerDatabaseUrl"), "postgresql://archive@db2.example/recycle");
}

TEST_F(ConnectDialogTest, SaveWritesInOrderThenEndsTheConsole)
{
    setText(dialog, "EdtIP", " 192.168.0.9 ");
    setText(dialog, "EdtName", " 15070 ");
    setText(dialog, "EdtPassWD", "geheim");
    setText(dialog, "EdtServerDatabaseUrl", " postgresql://archive@db3.example/recycle ");
    dialogs->answerNext(DialogService::Yes);
    click(dialog, "BtSave");

    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].text, "设置数据库连接参数后将重新启动软件，确认要进行该操作吗？");
    const QStringList lines = settingsLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "ServerIP=192.168.0.9");
    EXPECT_EQ(lines[1], "ServerPort=15070");
    EXPECT_TRUE(lines[2].startsWith("USERPASSWD="));
    EXPECT_EQ(Settings::instance().decryptSettingText(lines[2].section('=', 1)), "geheim");
    // The address left as shown keeps the password it had.
    EXPECT_EQ(lines[3], "DatabaseUrl=postgresql://desk:hidden@db.example:5433/marquee");
    EXPECT_EQ(lines[4], "ServerDatabaseUrl=postgresql://archive@db3.example/recycle");
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(ConsoleRestart::requested()) << "the console starts again with the new values";
    // In force only from the next start.
    EXPECT_EQ(Settings::instance().values().serverPort, 16000);
}

TEST_F(ConnectDialogTest, AnsweringNoWritesNothing)
{
    dialogs->answerNext(DialogService::No);
    click(dialog, "BtSave");
    EXPECT_TRUE(settingsLines().isEmpty());
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(ConsoleRestart::requested());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ConnectDialogTest, AGatewayAddressThatIsNoIpv4AddressIsRefusedAndNothingWritten)
{
    for (const char *address : {"999.1.1", "999.1.1.1", "1.2.3", "1.2.3.4.5", "256.0.0.1", "01.2.3.4", "a.b.c.d",
                                "gateway.example", "1.2.3.4:15065", ""}) {
        dialogs->clear();
        setText(dialog, "EdtIP", address);
        click(dialog, "BtSave");
        ASSERT_EQ(dialogs->asked().size(), 1) << address;
        EXPECT_EQ(dialogs->asked()[0].text, "服务器地址必须是IPv4地址（如 192.168.1.10），请确认！") << address;
        EXPECT_TRUE(settingsLines().isEmpty()) << address;
        EXPECT_EQ(quits, 0) << address;
    }
    for (const char *address : {"0.0.0.0", "255.255.255.255", "192.168.1.10"}) {
        setText(dialog, "EdtIP", address);
        click(dialog, "BtSave");
        EXPECT_TRUE(settingsLines().contains(QString("ServerIP=") + address)) << address;
    }
}

TEST_F(ConnectDialogTest, CancelWritesNothing)
{
    click(dialog, "BtCancel");
    EXPECT_TRUE(settingsLines().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(quits, 0);
}

TEST_F(ConnectDialogTest, EmptyPasswordIsStoredEmptyAndShownEmpty)
{
    setText(dialog, "EdtPassWD", "");
    click(dialog, "BtSave");
    EXPECT_TRUE(settingsLines().contains("USERPASSWD="));

    SettingsValues values = Settings::instance().values();
    values.password.clear();
    Settings::instance().setValues(values);
    dialog.hide();
    dialog.show();
    EXPECT_EQ(text(dialog, "EdtPassWD"), "");
}

TEST_F(ConnectDialogTest, PortOutsideTheRangeIsRefusedAndNothingWritten)
{
    for (const char *port : {"0", "65536", "-1", "abc", "", "  ", "12.5", "1e3", "99999999999"}) {
        dialogs->clear();
        setText(dialog, "EdtName", port);
        click(dialog, "BtSave");
        ASSERT_EQ(dialogs->asked().size(), 1) << port;
        EXPECT_TRUE(dialogs->asked()[0].text.startsWith("通讯端口必须是")) << port;
        EXPECT_TRUE(settingsLines().isEmpty()) << port;
        EXPECT_EQ(quits, 0) << port;
    }
    for (const char *port : {"1", "65535"}) {
        setText(dialog, "EdtName", port);
        click(dialog, "BtSave");
        EXPECT_TRUE(settingsLines().contains(QString("ServerPort=") + port)) << port;
    }
}

TEST_F(ConnectDialogTest, UnwritableFileIsReportedAndTheConsoleGoesOn)
{
    ASSERT_TRUE(QDir().mkdir(Settings::filePath())); // a folder in the file's place cannot be written, even by root
    click(dialog, "BtSave");
    ASSERT_EQ(dialogs->asked().size(), 2);
    EXPECT_EQ(dialogs->asked()[1].text, QString("无法写入设置文件 %1").arg(Settings::filePath()));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ConnectDialogTest, EmptiedAddressesAreStoredEmpty)
{
    setText(dialog, "EdtDatabaseUrl", "");
    setText(dialog, "EdtServerDatabaseUrl", "  ");
    dialogs->answerNext(DialogService::Yes);
    click(dialog, "BtSave");
    const QStringList lines = settingsLines();
    EXPECT_TRUE(lines.contains("DatabaseUrl=")) << lines.join(' ').toStdString();
    EXPECT_TRUE(lines.contains("ServerDatabaseUrl=")) << lines.join(' ').toStdString();
}

// Three consecutive ports on loopback that accept connections, as the gateway's command, status
// and result ports do.
class ListeningGateway final
{
public:
    ListeningGateway()
    {
        for (int attempt = 0; attempt < 50 && !listening(); ++attempt) {
            for (QTcpServer &server : m_servers)
                server.close();
            if (!m_servers[0].listen(QHostAddress::LocalHost, 0) || m_servers[0].serverPort() > 65000)
                continue;
            m_servers[1].listen(QHostAddress::LocalHost, m_servers[0].serverPort() + 1);
            m_servers[2].listen(QHostAddress::LocalHost, m_servers[0].serverPort() + 2);
        }
    }
    bool listening() const
    {
        return std::all_of(std::begin(m_servers), std::end(m_servers),
                           [](const QTcpServer &server) { return server.isListening(); });
    }
    int port() const { return m_servers[0].serverPort(); }
    void closeResultPort() { m_servers[2].close(); }

private:
    QTcpServer m_servers[3];
};

// "测试连接" on the addresses in the fields: one box, information when every address works. The
// gateway is tried at a loopback port where nothing listens unless a test says otherwise.
class ConnectionTestTest : public ConnectDialogTest
{
protected:
    ConnectionTestTest()
    {
        setText(dialog, "EdtIP", "127.0.0.1");
        setText(dialog, "EdtName", "1");
    }

    // The text of the one box the test showed; its kind in `icon`.
    QString testWith(const QString &databaseUrl, const QString &serverDatabaseUrl = QString(),
                     const QString &password = "pw")
    {
        dialogs->clear();
        setText(dialog, "EdtDatabaseUrl", databaseUrl);
        setText(dialog, "EdtServerDatabaseUrl", serverDatabaseUrl);
        setText(dialog, "EdtPassWD", password);
        click(dialog, "BtTest");
        EXPECT_EQ(dialogs->asked().size(), 1);
        EXPECT_TRUE(settingsLines().isEmpty()) << "the test wrote settings";
        if (dialogs->asked().isEmpty())
            return {};
        icon = dialogs->asked()[0].icon;
        return dialogs->asked()[0].text;
    }

    DialogService::Icon icon = DialogService::Icon::None;
};

TEST_F(ConnectionTestTest, ARefusedPortIsSaidSoWithoutThePasswordOfTheAddress)
{
    const QString text = testWith("postgresql://desk:topsecret@127.0.0.1:1/marquee");
    EXPECT_TRUE(text.startsWith("数据库（postgresql://desk:******@127.0.0.1:1/"
                                "marquee）连接失败：服务器拒绝连接，请检查端口，或数据库服务是否在运行。\n驱动信息："))
        << text.toStdString();
    EXPECT_FALSE(text.contains("topsecret"));
    EXPECT_EQ(icon, DialogService::Icon::Warning);
}

// The bound of the test: a host that never answers.
TEST_F(ConnectionTestTest, AHostThatNeverAnswersIsGivenUpAfterTheConnectTimeOut)
{
    StalledListener host;
    ASSERT_TRUE(host.stalled());
    const QString text = testWith(QString("postgresql://desk@127.0.0.1:%1/marquee").arg(host.port()));
    EXPECT_TRUE(text.contains("连接失败：连接服务器超时，主机没有应答")) << text.toStdString();
}

TEST_F(ConnectionTestTest, AnUnknownHostIsSaidSo)
{
    const QString text = testWith("postgresql://desk@no-such-host.invalid/marquee");
    EXPECT_TRUE(text.contains("连接失败：找不到服务器主机")) << text.toStdString();
}

TEST_F(ConnectionTestTest, TheLocalFileMissingOrWorking)
{
    ListeningGateway gateway;
    ASSERT_TRUE(gateway.listening());
    setText(dialog, "EdtName", QString::number(gateway.port()));
    EXPECT_EQ(testWith("").section("\n\n", 0, 0),
              "数据库（" + folder.filePath("marqueelink.db") + "）连接失败：数据库文件不存在："
                  + folder.filePath("marqueelink.db"));
    {
        const QSqlDatabase created = Database::open("connect-test", DatabaseTarget{}, true);
        Schema::createLocalTables(created);
    }
    Database::close("connect-test");
    EXPECT_EQ(testWith("").section("\n\n", 0, 0), "数据库（" + folder.filePath("marqueelink.db") + "）连接成功。");
    EXPECT_EQ(icon, DialogService::Icon::Information);
}

// The gateway's three ports are tried as the fields stand and each result named, after the
// database's; an address or port the console could not use is named instead of tried.
TEST_F(ConnectionTestTest, TheGatewayIsTriedOnItsThreePorts)
{
    ListeningGateway gateway;
    ASSERT_TRUE(gateway.listening());
    const QString port = QString::number(gateway.port());
    const auto line = [&](const char *name, int offset, const char *result) {
        return QString("%1（127.0.0.1:%2）%3")
            .arg(QString::fromUtf8(name))
            .arg(gateway.port() + offset)
            .arg(QString::fromUtf8(result));
    };
    struct Case
    {
        const char *name;
        QString address;
        QString port;
        bool closeResultPort;
        QString block;
    };
    const Case cases[] = {
        {"all three listen", "127.0.0.1", port, false,
         QStringList{line("网关命令端口", 0, "连接成功。"), line("网关状态端口", 1, "连接成功。"),
                     line("网关结果端口", 2, "连接成功。")}
             .join('\n')},
        {"the result port is closed", "127.0.0.1", port, true,
         QStringList{line("网关命令端口", 0, "连接成功。"), line("网关状态端口", 1, "连接成功。"),
                     line("网关结果端口", 2, "连接失败：网关拒绝连接，端口上没有服务（10061）")}
             .join('\n')},
        {"an address of three parts", "999.1.1", port, false,
         "服务器地址（999.1.1）无效：须为IPv4地址，如 192.168.1.10"},
        {"a port that is no number", "127.0.0.1", "abc", false, "通讯端口（abc）无效：须为1到65535之间的整数"},
    };
    for (const Case &c : cases) {
        if (c.closeResultPort)
            gateway.closeResultPort();
        setText(dialog, "EdtIP", c.address);
        setText(dialog, "EdtName", c.port);
        const QString text = testWith("");
        EXPECT_EQ(text.section("\n\n", -1), c.block) << c.name;
        EXPECT_EQ(icon, DialogService::Icon::Warning) << c.name << ": the database file is missing";
    }
}

// ---- on the PostgreSQL cluster of the test command

class PostgresConnectionTestTest : public ConnectionTestTest
{
protected:
    void SetUp() override
    {
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    }
    // The test database's address with another database name or user.
    QString address(const QString &name, const QString &user = "marqueelink") const
    {
        QUrl url(database.target().url);
        url.setPath("/" + name);
        url.setUserName(user);
        return url.toString();
    }
    QString name() const { return QUrl(database.target().url).path().mid(1); }

    FreshPostgresDatabase database;
};

TEST_F(PostgresConnectionTestTest, EachAddressIsTriedAndEachFailureNamed)
{
    // Both work once the tables are there; the server database needs none of them.
    EXPECT_TRUE(testWith(address(name()), address(name()))
                    .startsWith("数据库（" + address(name()) + "）连接成功，但缺少数据表："));
    Schema::createLocalTables(database.connection());
    ListeningGateway gateway;
    ASSERT_TRUE(gateway.listening());
    setText(dialog, "EdtName", QString::number(gateway.port()));
    EXPECT_TRUE(testWith(address(name()), address(name()))
                    .startsWith("数据库（" + address(name()) + "）连接成功。\n\n服务器数据库（" + address(name())
                                + "）连接成功。\n\n网关命令端口"));
    EXPECT_EQ(icon, DialogService::Icon::Information);

    const QString missing = testWith(address(name()), address("no_such_database"));
    EXPECT_TRUE(missing.startsWith("数据库（" + address(name()) + "）连接成功。\n\n服务器数据库（"
                                   + address("no_such_database")
                                   + "）连接失败：数据库不存在，请检查数据库名。\n驱动信息："))
        << missing.toStdString();
    EXPECT_EQ(icon, DialogService::Icon::Warning);
}

// The test cluster asks the role marqueelink_pw for its password (scripts/pg-cluster.sh).
TEST_F(PostgresConnectionTestTest, AWrongPasswordIsSaidSo)
{
    SqlStatement::execute(database.connection(),
                          "DO $$ BEGIN CREATE ROLE marqueelink_pw LOGIN PASSWORD 'right'; "
                          "EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    Schema::createLocalTables(database.connection());
    const QString wrong = testWith(address(name(), "marqueelink_pw"), QString(), "wrong");
    if (wrong.contains("连接成功"))
        GTEST_SKIP() << "the test server does not ask marqueelink_pw for a password";
    EXPECT_TRUE(wrong.contains("连接失败：用户名或密码错误。\n驱动信息：")) << wrong.toStdString();
    EXPECT_FALSE(wrong.contains("wrong"));
    // The password written into the address counts over the password field.
    QUrl withPassword(address(name(), "marqueelink_pw"));
    withPassword.setPassword("right");
    const QString right = testWith(withPassword.toString(), QString(), "wrong");
    // The database's block comes first; the gateway's ports follow it.
    EXPECT_TRUE(right.section("\n\n", 0, 0).endsWith("）连接成功。")) << right.toStdString();
    EXPECT_FALSE(right.contains("right"));
}

class TimeoutDialogTest : public SettingsDialogTest
{
protected:
    TimeoutDialogTest()
    {
        SettingsValues values;
        values.sendWaitMs = 1500;
        values.sendTimeoutMs = 9000;
        values.recvTimeoutMs = 2000;
        values.tcpConnTimeoutMs = 300;
        values.debug = true;
        Settings::instance().setValues(values);
        dialog.show();
    }
    void fill(const QString &wait, const QString &send, const QString &recv, const QString &conn)
    {
        setText(dialog, "edt_SendWaitMS", wait);
        setText(dialog, "edt_SendTimeoutMS", send);
        setText(dialog, "edt_RecvTimeoutMS", recv);
        setText(dialog, "edt_TcpConnTimeoutMS", conn);
    }

    Tfrmtcptimeout dialog;
};

TEST_F(TimeoutDialogTest, ShowsTheCurrentValuesAndHidesTheDebugBox)
{
    EXPECT_EQ(text(dialog, "edt_SendWaitMS"), "1500");
    EXPECT_EQ(text(dialog, "edt_SendTimeoutMS"), "9000");
    EXPECT_EQ(text(dialog, "edt_RecvTimeoutMS"), "2000");
    EXPECT_EQ(text(dialog, "edt_TcpConnTimeoutMS"), "300");
    auto *debug = dialog.findChild<QCheckBox *>("chk_debug");
    EXPECT_TRUE(debug->isChecked());
    EXPECT_FALSE(debug->isVisible());
}

TEST_F(TimeoutDialogTest, DefaultsThenCancelChangesNothing)
{
    click(dialog, "btn_setdefault");
    EXPECT_EQ(text(dialog, "edt_SendWaitMS"), "1000");
    EXPECT_EQ(text(dialog, "edt_SendTimeoutMS"), "8000");
    EXPECT_EQ(text(dialog, "edt_RecvTimeoutMS"), "8000");
    EXPECT_EQ(text(dialog, "edt_TcpConnTimeoutMS"), "0");
    EXPECT_FALSE(dialog.findChild<QCheckBox *>("chk_debug")->isChecked());
    click(dialog, "btn_Cancel");

    const SettingsValues v = Settings::instance().values();
    EXPECT_EQ(v.sendWaitMs, 1500);
    EXPECT_EQ(v.recvTimeoutMs, 2000);
    EXPECT_TRUE(v.debug);
    EXPECT_TRUE(settingsLines().isEmpty());
}

TEST_F(TimeoutDialogTest, OkAppliesAtOnceAndWritesInOrder)
{
    fill("1200", " 7000 ", "3000", "0");
    dialog.findChild<QCheckBox *>("chk_debug")->setChecked(false);
    click(dialog, "btn_Ok");

    const SettingsValues v = Settings::instance().values();
    EXPECT_EQ(v.sendWaitMs, 1200);
    EXPECT_EQ(v.sendTimeoutMs, 7000);
    EXPECT_EQ(v.recvTimeoutMs, 3000);
    EXPECT_EQ(v.tcpConnTimeoutMs, 0);
    EXPECT_FALSE(v.debug);
    EXPECT_EQ(
        settingsLines(),
        QStringList({"TcpConnTimeoutMS=0", "SendWaitMS=1200", "SendTimeoutMS=7000", "RecvTimeoutMS=3000", "DEBUG=0"}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialogs->asked().isEmpty());
}

struct BadBox
{
    int index; // which box is bad, in conversion order
    const char *text;
};

class TimeoutBadBoxTest : public TimeoutDialogTest, public ::testing::WithParamInterface<BadBox>
{
};

// The boxes before the bad one are in force, the rest unchanged, nothing written, dialog open.
TEST_P(TimeoutBadBoxTest, EarlierValuesInForceNothingWritten)
{
    QStringList boxes = {"1111", "2222", "3333", "4444"};
    boxes[GetParam().index] = GetParam().text;
    fill(boxes[0], boxes[1], boxes[2], boxes[3]);
    dialog.findChild<QCheckBox *>("chk_debug")->setChecked(false);
    click(dialog, "btn_Ok");

    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, "错误!");
    EXPECT_TRUE(dialogs->asked()[0].text.contains(GetParam().text));
    const SettingsValues v = Settings::instance().values();
    const int now[] = {v.sendWaitMs, v.sendTimeoutMs, v.recvTimeoutMs, v.tcpConnTimeoutMs};
    const int before[] = {1500, 9000, 2000, 300};
    const int entered[] = {1111, 2222, 3333, 4444};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(now[i], i < GetParam().index ? entered[i] : before[i]) << i;
    EXPECT_TRUE(v.debug);
    EXPECT_TRUE(settingsLines().isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Boxes, TimeoutBadBoxTest,
                         ::testing::Values(BadBox{0, ""}, BadBox{1, "abc"}, BadBox{2, "12.5"}, BadBox{3, "-5"},
                                           BadBox{3, "99999999999"}));

TEST_F(TimeoutDialogTest, UnwritableFileKeepsTheDialogOpen)
{
    ASSERT_TRUE(QDir().mkdir(Settings::filePath()));
    click(dialog, "btn_Ok");
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].text, QString("无法写入设置文件 %1").arg(Settings::filePath()));
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
