/*
 * Three notice boxes, each shown by a different dialog service call: a captioned messageBox,
 * showMessageBox of the information kind, or showPlainBox.
 */
#include "gui/dialogs/Notices.h"

#include "common/DialogService.h"

void ShowHintBox(const QString &text)
{
    DialogService::instance().messageBox(QStringLiteral("提示"), text, DialogService::Icon::Information,
                                         DialogService::Ok);
}

void ShowInformationBox(const QString &text)
{
    DialogService::instance().showMessageBox(text, DialogService::KindInformation, DialogService::Ok);
}

void ShowPlainInformationBox(const QString &text)
{
    DialogService::instance().showPlainBox(text, DialogService::Icon::Information, DialogService::Ok);
}
