/*
 * Asks for the admin password on the first start and creates the local database with it. The
 * static isNeeded decides from the install folders and the target whether the window is wanted at
 * all. The constructor names the SQLite file that will be created. btnOkClick checks the trimmed
 * password against its confirmation and then calls DatabaseCreator::create. The window is accepted
 * only when that call did not throw; otherwise it stays open for another try or a cancel.
 */
#include "users/ui/TfrmFirstRun.h"

#include "common/AppError.h"
#include "common/Notices.h"
#include "gui/dialogs/FormWidgets.h"
#include "users/DatabaseCreator.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFirstRun::TfrmFirstRun(const DatabaseTarget &target, QWidget *parent)
    : QDialog(parent)
    , m_target(target)
    , m_password(FormWidgets::maskedEdit(QStringLiteral("edt_password"), '#', this))
    , m_confirmation(FormWidgets::maskedEdit(QStringLiteral("edt_confirmation"), '#', this))
{
    setObjectName(QStringLiteral("frmFirstRun"));
    setWindowTitle(QStringLiteral("首次运行"));

    auto *note =
        new QLabel(QStringLiteral("将在 %1 创建数据库。请设置管理员 admin 的密码：").arg(target.sqliteFile()), this);
    note->setWordWrap(true);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("密码："), m_password);
    fields->addRow(QStringLiteral("再次确认："), m_confirmation);

    QPushButton *ok = FormWidgets::button(QStringLiteral("确定(&O)"), QStringLiteral("BtOk"), this);
    QPushButton *cancel = FormWidgets::button(QStringLiteral("取消(&C)"), QStringLiteral("BtCancel"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(fields);
    layout->addLayout(FormWidgets::buttonRow({ok, cancel}));

    connect(ok, &QPushButton::clicked, this, &TfrmFirstRun::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmFirstRun::isNeeded(const DatabaseTarget &target, const InstallLayout::Folders &folders)
{
    // All three conditions must hold. A console that does not run from per-user folders, a target
    // that is not SQLite, or an existing file each skip the window.
    return folders.perUser && target.isSqlite() && !QFileInfo::exists(target.sqliteFile());
}

void TfrmFirstRun::btnOkClick()
{
    // Sign-in trims what it is given, so a password stored with blanks around it could never match.
    const QString password = m_password->text().trimmed();
    // The check runs after trimming, so a password made only of blanks is refused as empty.
    if (password.isEmpty()) {
        ShowHintBox(QStringLiteral("管理员密码不能为空"), DialogService::Icon::Warning);
        return;
    }
    if (password != m_confirmation->text().trimmed()) {
        ShowHintBox(QStringLiteral("两次输入的密码不一致，请确认！"), DialogService::Icon::Warning);
        return;
    }
    try {
        // An AppError is shown as a critical box, and the early return keeps the window open so
        // the operator can retry or cancel.
        DatabaseCreator::create(m_target, password);
    } catch (const AppError &e) {
        ShowHintBox(e.message(), DialogService::Icon::Critical);
        return;
    }
    accept();
}
