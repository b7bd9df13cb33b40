/*
 * Shows one SendConfirmation modally and turns the operator's click into a Reply. prepare fills
 * the memo, the conflict and existing-task labels and the re-arm box. showFigures then uses
 * nothingToSend for the current box state to decide whether the estimate and the confirm and
 * replace buttons appear, and it runs again whenever the box is toggled. Confirm accepts, cancel
 * rejects and replace ends the dialog with the private code kReplaced; answer maps these results
 * to Go, Replace and Cancel, with the box state carried by Go and Replace.
 */
#include "transmission/ui/Tfrm_confirm.h"

#include "common/FontMapping.h"

#include <QCheckBox>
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
    , m_existing(new QLabel(this))
    , m_rearm(new QCheckBox(SendConfirmation::kRearmBox, this))
    , m_replace(new QPushButton(SendConfirmation::kReplaceButton, this))
    , m_confirm(new QPushButton(QStringLiteral("确认"), this))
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
    m_existing->setObjectName(QStringLiteral("lbl_existing"));
    m_existing->setWordWrap(true);
    m_existing->hide();
    m_rearm->setObjectName(QStringLiteral("chk_rearm"));
    m_rearm->hide();
    m_replace->setObjectName(QStringLiteral("btn_replace"));
    m_replace->hide();
    m_confirm->setObjectName(QStringLiteral("btn_confirm"));

    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    connect(m_rearm, &QCheckBox::toggled, this, [this] { showFigures(); });
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // done(kReplaced), where kReplaced is Accepted + 1 and so 2, ends exec with a result that is
    // neither Accepted nor Rejected, and answer recognises it.
    connect(m_replace, &QPushButton::clicked, this, [this] { done(kReplaced); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_replace);
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addWidget(m_conflicts);
    layout->addWidget(m_existing);
    layout->addWidget(m_rearm);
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
    const QStringList conflicts = TaskConflicts::lines(confirmation.conflicts);
    // The heading and each conflict line sit on their own lines, e.g. heading H with lines a and b
    // gives "H\na\nb"; the label stays hidden when there are no conflict lines.
    m_conflicts->setText(
        QStringList{SendConfirmation::kConflictHeading, conflicts.join(QLatin1Char('\n'))}.join(QLatin1Char('\n')));
    m_conflicts->setVisible(!conflicts.isEmpty());
    const QStringList existing = confirmation.existingLines();
    m_existing->setText(
        QStringList{SendConfirmation::kExistingHeading, existing.join(QLatin1Char('\n'))}.join(QLatin1Char('\n')));
    m_existing->setVisible(!existing.isEmpty());
    // Unchecking can fire toggled, and so showFigures, while the previous confirmation is still
    // stored; the call at the end recomputes with the new one.
    m_rearm->setChecked(false);
    m_rearm->setVisible(!existing.isEmpty());
    m_confirmation = confirmation;
    showFigures();
}

void Tfrm_confirm::showFigures()
{
    const bool rearm = m_rearm->isChecked();
    const QString nothing = m_confirmation.nothingToSend(rearm);
    m_estimate->setText(nothing.isEmpty() ? SendEstimate::text(m_confirmation.figures(rearm)) : nothing);
    m_confirm->setVisible(nothing.isEmpty());
    // Replace needs something to send and at least one conflicting waiting task.
    m_replace->setVisible(nothing.isEmpty() && !m_confirmation.conflicts.empty());
}

SendConfirmation::Reply Tfrm_confirm::answer() const
{
    switch (result()) {
    case QDialog::Accepted:
        return {SendConfirmation::Answer::Go, m_rearm->isChecked()};
    case kReplaced:
        return {SendConfirmation::Answer::Replace, m_rearm->isChecked()};
    default:
        // Any other result, including Rejected from cancel or from closing the window, becomes
        // Cancel.
        return SendConfirmation::Answer::Cancel;
    }
}

SendConfirmation::Reply Tfrm_confirm::ConfirmSelectedDisplays(QWidget *parent, const SendConfirmation &confirmation)
{
    Tfrm_confirm dialog(parent);
    dialog.prepare(confirmation);
    dialog.exec();
    return dialog.answer();
}
