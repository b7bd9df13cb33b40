#include "transmission/ui/Tfrm_confirm.h"

#include "common/FontMapping.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_confirm::Tfrm_confirm(QWidget *parent)
    : QDialog(parent)
    , m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frm_confirm"));
    setWindowTitle(QStringLiteral("确认窗口"));
    m_memo->setObjectName(QStringLiteral("memo_confirm"));
    m_memo->setReadOnly(true);
    m_memo->setFont(FontMapping::ledFont(16));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *confirm = new QPushButton(QStringLiteral("确认"), this);
    confirm->setObjectName(QStringLiteral("btn_confirm"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);
    resize(420, 320);
}

void Tfrm_confirm::prepare(const QString &caption, const QStringList &names)
{
    setWindowTitle(QStringLiteral("请确认对以下显示屏操作：") + caption);
    m_memo->clear();
    for (const QString &name : names)
        m_memo->appendPlainText(name);
}

bool Tfrm_confirm::ConfirmSelectedDisplays(QWidget *parent, const QString &caption, const QStringList &names)
{
    Tfrm_confirm dialog(parent);
    dialog.prepare(caption, names);
    return dialog.exec() == QDialog::Accepted;
}
