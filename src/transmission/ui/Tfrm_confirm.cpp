#include "transmission/ui/Tfrm_confirm.h"

#include "common/FontMapping.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_confirm::Tfrm_confirm(QWidget *parent)
    : QDialog(parent)
    , m_memo(new QPlainTextEdit(this))
    , m_estimate(new QLabel(this))
    , m_conflicts(new QLabel(this))
    , m_replace(new QPushButton(SendConfirmation::kReplaceButton, this))
{
    setObjectName(QStringLiteral("frm_confirm"));
    setWindowTitle(QStringLiteral("确认窗口"));
    m_memo->setObjectName(QStringLiteral("memo_confirm"));
    m_memo->setReadOnly(true);
    m_memo->setFont(FontMapping::ledFont(16));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_estimate->setObjectName(QStringLiteral("lbl_estimate"));
    m_estimate->setWordWrap(true);
    m_conflicts->setObjectName(QStringLiteral("lbl_conflicts"));
    m_conflicts->setWordWrap(true);
    m_conflicts->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_conflicts->hide();
    m_replace->setObjectName(QStringLiteral("btn_replace"));
    m_replace->hide();

    auto *confirm = new QPushButton(QStringLiteral("确认"), this);
    confirm->setObjectName(QStringLiteral("btn_confirm"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_replace, &QPushButton::clicked, this, [this] { done(kReplaced); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_replace);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addWidget(m_conflicts);
    layout->addWidget(m_estimate);
    layout->addLayout(buttons);
    resize(420, 360);
}

void Tfrm_confirm::prepare(const SendConfirmation &confirmation)
{
    setWindowTitle(QStringLiteral("请确认对以下显示屏操作：") + confirmation.caption);
    m_memo->clear();
    for (const QString &line : confirmation.lines)
        m_memo->appendPlainText(line);
    m_estimate->setText(SendEstimate::text(confirmation.estimate));
    const QStringList conflicts = TaskConflicts::lines(confirmation.conflicts);
    m_conflicts->setText(QStringList{SendConfirmation::kConflictHeading, conflicts.join(QLatin1Char('\n'))}.join(QLatin1Char('\n')));
    m_conflicts->setVisible(!conflicts.isEmpty());
    m_replace->setVisible(!conflicts.isEmpty());
}

SendConfirmation::Answer Tfrm_confirm::answer() const
{
    switch (result()) {
    case QDialog::Accepted:
        return SendConfirmation::Answer::Go;
    case kReplaced:
        return SendConfirmation::Answer::Replace;
    default:
        return SendConfirmation::Answer::Cancel;
    }
}

SendConfirmation::Answer Tfrm_confirm::ConfirmSelectedDisplays(QWidget *parent, const SendConfirmation &confirmation)
{
    Tfrm_confirm dialog(parent);
    dialog.prepare(confirmation);
    dialog.exec();
    return dialog.answer();
}
