/*
 * Shows the error, hint and information boxes through the dialog service's shared instance, each
 * with an OK button only.
 */
#include "displays/ui/Notices.h"

#include "common/AppError.h"
#include "common/DialogService.h"

void ShowErrorBox(const AppError &error)
{
    DialogService::instance().showMessageBox(error.message(), DialogService::KindError, DialogService::Ok);
}

void ShowHintBox(const QString &text)
{
    // Unlike the other two, this one passes its caption and icon directly rather than choosing
    // them through a kind.
    DialogService::instance().messageBox(QStringLiteral("提示"), text, DialogService::Icon::Information,
                                         DialogService::Ok);
}

void ShowInformationBox(const QString &text)
{
    DialogService::instance().showMessageBox(text, DialogService::KindInformation, DialogService::Ok);
}
