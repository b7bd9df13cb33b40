/*
 * Edits the gateway address and port, the password and the two database addresses, loading them
 * from Settings each time the dialog is shown. Testing probes the local database, the server
 * database when its field is filled, and the gateway's ports, then reports every result in one
 * message box. Saving first validates the address and port and asks for confirmation. It then
 * writes the five keys in order, requests a restart and calls the quit function.
 */
#include "app/TfrmConnect.h"

#include "app/ConsoleRestart.h"
#include "app/SettingsFileWriter.h"
#include "common/AppError.h"
#include "common/DialogService.h"
#include "common/GatewayAddress.h"
#include "common/Settings.h"
#include "data/ConnectionProbe.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/FormWidgets.h"
#include "gui/dialogs/WaitCursor.h"
#include "transmission/protocol/GatewayProbe.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Long enough for a distant server, short enough for an operator waiting on a host that never answers.
constexpr int kTestTimeoutSeconds = 5;

} // namespace

// The quit function defaults to leaving the event loop with code 0; setQuitFunction replaces it.
TfrmConnect::TfrmConnect(QWidget *parent)
    : QDialog(parent)
    , m_address(FormWidgets::lineEdit(QStringLiteral("EdtIP"), this))
    , m_port(FormWidgets::lineEdit(QStringLiteral("EdtName"), this))
    , m_password(FormWidgets::maskedEdit(QStringLiteral("EdtPassWD"), '#', this))
    , m_databaseUrl(FormWidgets::lineEdit(QStringLiteral("EdtDatabaseUrl"), this))
    , m_serverDatabaseUrl(FormWidgets::lineEdit(QStringLiteral("EdtServerDatabaseUrl"), this))
    , m_quit([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("frmConnect"));
    setWindowTitle(QStringLiteral("数据库连接设置"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("服务器地址："), m_address);
    fields->addRow(QStringLiteral("通讯端口："), m_port);
    fields->addRow(QStringLiteral("密码："), m_password);
    fields->addRow(QStringLiteral("数据库地址："), m_databaseUrl);
    fields->addRow(QStringLiteral("服务器数据库地址："), m_serverDatabaseUrl);
    m_databaseUrl->setPlaceholderText(
        QStringLiteral("留空：程序文件夹中的 marqueelink.db；或 postgresql://用户@主机:端口/数据库名"));
    m_serverDatabaseUrl->setPlaceholderText(
        QStringLiteral("留空：不使用服务器数据库；或 postgresql://用户@主机:端口/数据库名"));

    QPushButton *test = FormWidgets::button(QStringLiteral("测试连接(&T)"), QStringLiteral("BtTest"), this);
    QPushButton *save = FormWidgets::button(QStringLiteral("保存(&S)"), QStringLiteral("BtSave"), this);
    QPushButton *cancel = FormWidgets::button(QStringLiteral("取消(&C)"), QStringLiteral("BtCancel"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(FormWidgets::buttonRow({test, save, cancel}));

    connect(test, &QPushButton::clicked, this, &TfrmConnect::btTestClick);
    connect(save, &QPushButton::clicked, this, &TfrmConnect::btSaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmConnect::setQuitFunction(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

void TfrmConnect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Values are reloaded on every show, so edits from an earlier cancelled visit are dropped.
    const SettingsValues settings = Settings::instance().values();
    m_address->setText(settings.serverIp);
    m_port->setText(QString::number(settings.serverPort));
    m_password->setText(settings.password);
    m_storedDatabaseUrl = settings.databaseUrl;
    m_storedServerDatabaseUrl = settings.serverDatabaseUrl;
    // The stored addresses are kept aside and shown in their display form; address() maps an
    // unchanged display form back to them.
    m_databaseUrl->setText(m_storedDatabaseUrl.isEmpty() ? QString()
                                                         : DatabaseTarget{m_storedDatabaseUrl, {}}.displayUrl());
    m_serverDatabaseUrl->setText(
        m_storedServerDatabaseUrl.isEmpty() ? QString() : DatabaseTarget{m_storedServerDatabaseUrl, {}}.displayUrl());
    FormWidgets::focusFirstField(m_address);
}

void TfrmConnect::btSaveClick()
{
    // Each invalid field gets a warning and the focus, and nothing is written.
    if (!GatewayAddress::isValidAddress(m_address->text().trimmed())) {
        DialogService::instance().showMessageBox(
            QStringLiteral("服务器地址必须是IPv4地址（如 192.168.1.10），请确认！"), DialogService::KindWarning,
            DialogService::Ok);
        m_address->setFocus();
        return;
    }
    if (!GatewayAddress::isValidPort(m_port->text().trimmed())) {
        DialogService::instance().showMessageBox(QStringLiteral("通讯端口必须是 1 到 65535 之间的整数，请确认！"),
                                                 DialogService::KindWarning, DialogService::Ok);
        m_port->setFocus();
        return;
    }
    if (DialogService::instance().showMessageBox(
            QStringLiteral("设置数据库连接参数后将重新启动软件，确认要进行该操作吗？"), DialogService::KindWarning,
            DialogService::Yes | DialogService::No)
        != DialogService::Yes)
        return;
    // Accept, the restart request and the quit follow only when CommandGuard::run reports that
    // save() succeeded; otherwise the dialog stays open.
    if (CommandGuard::run([this] { save(); })) {
        accept();
        ConsoleRestart::request();
        m_quit();
    }
}

void TfrmConnect::save()
{
    // Keys are written in this order and writing stops at the first failure, so a failure can
    // leave earlier keys already changed. The password is written as returned by
    // encryptSettingText.
    SettingsFileWriter::writeInOrder({
        {QStringLiteral("ServerIP"), m_address->text().trimmed()},
        {QStringLiteral("ServerPort"), m_port->text().trimmed()},
        {QStringLiteral("USERPASSWD"), Settings::instance().encryptSettingText(m_password->text())},
        {QStringLiteral("DatabaseUrl"), address(m_databaseUrl, m_storedDatabaseUrl)},
        {QStringLiteral("ServerDatabaseUrl"), address(m_serverDatabaseUrl, m_storedServerDatabaseUrl)},
    });
}

// Tries the gateway's ports and the addresses as they stand in the fields, with the password
// field's password.
void TfrmConnect::btTestClick()
{
    QList<ConnectionProbe::Outcome> outcomes;
    {
        // The wait cursor covers only the probes; it is gone by the time the result box appears.
        const WaitCursor wait;
        outcomes << ConnectionProbe::tryLocal(target(m_databaseUrl, m_storedDatabaseUrl));
        // The server database is probed only when its field holds text; the local one is probed
        // always.
        if (!m_serverDatabaseUrl->text().trimmed().isEmpty())
            outcomes << ConnectionProbe::tryServer(target(m_serverDatabaseUrl, m_storedServerDatabaseUrl));
        QStringList gatewayLines;
        bool gatewayOk = true;
        // Every port is tried with a 5000 ms limit, and their lines merge into one outcome that is
        // ok only when all ports are.
        for (const GatewayProbe::Outcome &port : GatewayProbe::tryPorts(
                 m_address->text().trimmed(), m_port->text().trimmed(), kTestTimeoutSeconds * 1000)) {
            gatewayLines << port.message;
            gatewayOk = gatewayOk && port.ok;
        }
        outcomes << ConnectionProbe::Outcome{gatewayOk, gatewayLines.join(QLatin1Char('\n'))};
    }
    QStringList lines;
    bool allOk = true;
    for (const ConnectionProbe::Outcome &outcome : outcomes) {
        lines << outcome.message;
        allOk = allOk && outcome.ok;
    }
    // Results are separated by blank lines; the box is informational only if every outcome is ok,
    // and a warning otherwise.
    DialogService::instance().showMessageBox(lines.join(QStringLiteral("\n\n")),
                                             allOk ? DialogService::KindInformation : DialogService::KindWarning,
                                             DialogService::Ok);
}

QString TfrmConnect::address(const QLineEdit *field, const QString &stored) const
{
    const QString text = field->text().trimmed();
    // Example: when the field still shows exactly the display form of the stored address, the
    // stored address itself is returned, with its real password. Any edit, or an empty stored
    // value, returns the trimmed text instead.
    if (!stored.isEmpty() && text == DatabaseTarget{stored, {}}.displayUrl())
        return stored;
    return text;
}

DatabaseTarget TfrmConnect::target(const QLineEdit *field, const QString &stored) const
{
    // Probes use the password field as it stands, with a 5 second connect timeout.
    DatabaseTarget target{address(field, stored), m_password->text()};
    target.connectTimeoutSeconds = kTestTimeoutSeconds;
    return target;
}
