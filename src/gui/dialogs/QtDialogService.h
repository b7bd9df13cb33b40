#pragma once

#include "common/DialogService.h"

#include <QMessageBox>

#include <memory>

// The dialog service of the running console: Qt message boxes with Chinese button texts, the text
// prompt Tfrm_Sd_Inputbox, and Qt's file and colour dialogs.
class QtDialogService final : public DialogService
{
public:
    int messageBox(const QString &caption, const QString &text, Icon icon, int buttons,
                   int defaultButton = NoButton) override;
    QString promptText(const QString &caption, const QString &prompt, const QString &initial) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &suggested) override;
    QColor chooseColor(const QColor &initial) override;

    // The box messageBox shows, before it is shown.
    static std::unique_ptr<QMessageBox> buildMessageBox(const QString &caption, const QString &text, Icon icon,
                                                        int buttons, int defaultButton = NoButton);
};
