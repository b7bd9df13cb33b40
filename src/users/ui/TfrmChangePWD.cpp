/*
 * Builds the change-password dialog and runs one attempt per OK click. showEvent empties all three
 * fields each time the window appears. btnOkClick compares the trimmed new password with its
 * trimmed confirmation; only when they agree does it pass the trimmed old and new passwords to
 * changePassword. changePassword asks OperatorAccounts, on the local connection, to change the
 * password of the operator stored as lastOperator in the settings. Every outcome is shown by
 * ShowHintBox, and the dialog is then accepted, so OK closes it even after a mismatch or a
 * failure.
 */
#include "users/ui/TfrmChangePWD.h"

#include "common/AppError.h"
#include "common/Notices.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "gui/dialogs/FormWidgets.h"
#include "users/OperatorAccounts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordField(const QString &name, QWidget *parent)
{
    QLineEdit *field = FormWidgets::maskedEdit(name, '#', parent);
    // All three fields cap input at twelve characters.
    field->setMaxLength(12);
    return field;
}

} // namespace

TfrmChangePWD::TfrmChangePWD(QWidget *parent)
    : QDialog(parent)
    , m_oldPassword(passwordField(QStringLiteral("Edit1"), this))
    , m_newPassword(passwordField(QStringLiteral("Edit2"), this))
    , m_confirmation(passwordField(QStringLiteral("Edit3"), this))
{
    setObjectName(QStringLiteral("frmChangePWD"));
    setWindowTitle(QStringLiteral("修改密码"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("原来密码："), m_oldPassword);
    fields->addRow(QStringLiteral("新密码："), m_newPassword);
    fields->addRow(QStringLiteral("再次确认："), m_confirmation);

    QPushButton *ok = FormWidgets::button(QStringLiteral("确定(&O)"), QStringLiteral("BtOk"), this);
    QPushButton *cancel = FormWidgets::button(QStringLiteral("取消(&C)"), QStringLiteral("BtCancel"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(FormWidgets::buttonRow({ok, cancel}));

    connect(ok, &QPushButton::clicked, this, &TfrmChangePWD::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChangePWD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Because the fields are cleared on every show, a reopened window never starts with the
    // previous attempt's text.
    m_oldPassword->clear();
    m_newPassword->clear();
    m_confirmation->clear();
    FormWidgets::focusFirstField(m_oldPassword);
}

void TfrmChangePWD::btnOkClick()
{
    const QString newPassword = m_newPassword->text().trimmed();
    // A mismatch never reaches the database, because changePassword is not called. Trimming
    // happens first, so "abc" and "abc " count as equal.
    const QString message = newPassword != m_confirmation->text().trimmed()
        ? QStringLiteral("新密码两次输入不一致，请确认！")
        : changePassword(m_oldPassword->text().trimmed(), newPassword);
    ShowHintBox(message);
    // The dialog is accepted after every message, so the caller sees Accepted even when nothing
    // changed.
    accept();
}

// The message to show for an attempt on the current operator's password.
QString TfrmChangePWD::changePassword(const QString &oldPassword, const QString &newPassword)
{
    // The settings are read afresh on each attempt, so both the password key and the operator are
    // the current ones.
    const SettingsValues settings = Settings::instance().values();
    try {
        const OperatorAccounts accounts(Database::local(), settings.passwordKeyText);
        // Only WrongOldPassword gets its own message. Any other result that returns without
        // throwing is reported as success.
        if (accounts.changePassword(settings.lastOperator, oldPassword, newPassword)
            == OperatorAccounts::ChangeResult::WrongOldPassword)
            return QStringLiteral("原密码不正确，请确认！");
        return QStringLiteral("密码修改成功，请记住新密码！");
    } catch (const AppError &) {
        // Database errors, and a password that cannot be checked or hashed.
        return QStringLiteral("密码修改失败！");
    }
}
