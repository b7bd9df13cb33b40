/*
 * Builds a right-aligned row of OK and Cancel buttons with no parent, for the caller to add to the
 * dialog's layout. OK is the default button, so Enter presses it.
 */
#include "programs/ui/OkCancelRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *makeOkCancelRow(QDialog *dialog, const std::function<void()> &ok)
{
    auto *okButton = new QPushButton(QStringLiteral("确定"));
    okButton->setObjectName(QStringLiteral("BtOK"));
    okButton->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("BtCancel"));
    // OK only runs the callback, with the dialog as context; accepting or closing the dialog is
    // left to the callback.
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okButton);
    row->addWidget(cancel);
    return row;
}
