/*
 * Builds the modal text prompt: a label, a line edit holding initial, and 确定 and 取消 buttons that
 * accept or reject the dialog. After exec(), text() reads the edit whatever the outcome, so
 * callers check the exec() result first.
 */
#include "gui/dialogs/Tfrm_Sd_Inputbox.h"

#include "gui/dialogs/FormWidgets.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_Sd_Inputbox::Tfrm_Sd_Inputbox(const QString &caption, const QString &prompt, const QString &initial,
                                   QWidget *parent)
    : QDialog(parent)
    , m_prompt(new QLabel(prompt.isEmpty() ? QStringLiteral("请输入：") : prompt, this))
    , m_edit(new QLineEdit(initial, this))
{
    setObjectName(QStringLiteral("frm_Sd_Inputbox"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("请输入:") : caption);
    m_prompt->setObjectName(QStringLiteral("lbl_prompt"));
    m_edit->setObjectName(QStringLiteral("edt_text"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btn_ok"));
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

void Tfrm_Sd_Inputbox::showEvent(QShowEvent *event)
{
    // Focus is set after the base show handling, on every show, so the initial text is selected
    // and typing replaces it.
    QDialog::showEvent(event);
    FormWidgets::focusFirstField(m_edit);
}

QString Tfrm_Sd_Inputbox::text() const
{
    return m_edit->text();
}
