/*
 * Three OK-only notices that differ in caption and icon, all going through the installed dialog
 * service; each throws through instance() when none is installed.
 */
#include "common/Notices.h"

void ShowHintBox(const QString &text, DialogService::Icon icon)
{
    DialogService::instance().messageBox(QStringLiteral("提示"), text, icon, DialogService::Ok);
}

void ShowInformationBox(const QString &text)
{
    DialogService::instance().showMessageBox(text, DialogService::KindInformation, DialogService::Ok);
}

void ShowPlainInformationBox(const QString &text)
{
    DialogService::instance().showPlainBox(text, DialogService::Icon::Information, DialogService::Ok);
}
