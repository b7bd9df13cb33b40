/*
 * Builds the login window and decides one attempt per click or Enter. Enter in the name field
 * moves focus to the password field. Enter in the password field, or the login button, runs
 * btnLoginClick. btnLoginClick trims both fields and checks them through checkLogin against
 * OperatorAccounts on the local connection. On a match, checkLogin signs the name in with
 * Requester, and rememberOperator stores the name in memory and as LastOpr in the settings file.
 * The dialog then ends through done(): Accepted only on a match, Rejected on every other path.
 */
#include "users/ui/TfrmLogin.h"

#include "common/Notices.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/FormWidgets.h"
#include "gui/icons/AppIcons.h"
#include "users/OperatorAccounts.h"
#include "users/Requester.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent)
    , m_name(FormWidgets::lineEdit(QStringLiteral("EdtName"), this))
    , m_password(FormWidgets::maskedEdit(QStringLiteral("EdtPassWD"), '*', this))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登陆"));
    // The window's flags are replaced by these two. The fixed-size hint is a Windows-only hint for
    // a dialog border that cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // Names and passwords typed here are limited to fifteen characters.
    m_name->setMaxLength(15);
    m_password->setMaxLength(15);

    auto *picture = new QLabel(this);
    picture->setPixmap(AppIcons::icon(AppIcons::Name::Login).pixmap(48, 48));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名："), m_name);
    fields->addRow(QStringLiteral("密码："), m_password);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(fields);

    QPushButton *login = FormWidgets::button(QStringLiteral("登陆(&L)"), QStringLiteral("BtLogin"), this);
    QPushButton *cancel = FormWidgets::button(QStringLiteral("取消(&C)"), QStringLiteral("BtCancel"), this);
    // Enter is handled by the two fields themselves.
    login->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(FormWidgets::buttonRow({login, cancel}));

    // qOverload<> selects the argument-less setFocus, because QWidget also declares
    // setFocus(Qt::FocusReason) and the plain member pointer would be ambiguous.
    connect(m_name, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, this, &TfrmLogin::btnLoginClick);
    connect(login, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLogin::setOperatorName(const QString &name)
{
    m_name->setText(name);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_password->clear();
    (m_name->text().isEmpty() ? m_name : m_password)->setFocus();
}

// Whatever the outcome, the window closes once the click is handled; only a match closes it with OK.
void TfrmLogin::btnLoginClick()
{
    const QString name = m_name->text().trimmed();
    const QString password = m_password->text().trimmed();
    // The result starts as Rejected, so an empty name, a wrong password and a thrown error all end
    // the dialog rejected.
    int result = Rejected;
    if (name.isEmpty()) {
        ShowHintBox(QStringLiteral("请输入用户名！"));
        m_name->setFocus();
    } else {
        // A database error, or a stored password that cannot be checked, fails the attempt like a
        // wrong password and is shown in the error box.
        CommandGuard::run([&] {
            if (checkLogin(name, password)) {
                rememberOperator(name);
                result = Accepted;
            }
        });
    }
    done(result);
}

bool TfrmLogin::checkLogin(const QString &name, const QString &password)
{
    // The accounts object is built per attempt with the current passwordKeyText, the same key
    // TfrmChangePWD uses.
    const OperatorAccounts accounts(Database::local(), Settings::instance().values().passwordKeyText);
    if (accounts.login(name, password)) {
        // Requester::signIn is called only after a match and before the caller records LastOpr.
        Requester::signIn(name);
        return true;
    }
    ShowHintBox(QStringLiteral("登陆失败，不存在该用户或密码错误！"));
    m_name->setFocus();
    return false;
}

// A failed write of LastOpr is silent: the login itself has succeeded.
void TfrmLogin::rememberOperator(const QString &name)
{
    SettingsValues values = Settings::instance().values();
    values.lastOperator = name;
    // The in-memory settings are updated before the file write, so later readers of
    // Settings::values(), such as TfrmChangePWD, see the new operator even if the write fails.
    Settings::instance().setValues(values);
    Settings::writeSettingValue(Settings::kSection, QStringLiteral("LastOpr"), name);
}
