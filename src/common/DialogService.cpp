/*
 * Holds the one installed dialog service and maps a message kind to a caption and an icon.
 * showMessageBox and showPlainBox fill these in and pass everything to the virtual messageBox, so
 * whatever service install() last put in place answers every box, a test's included.
 */
#include "common/DialogService.h"

#include "common/AppError.h"

namespace {
// Empty until install() is first called; instance() throws AppError while it stays empty.
std::unique_ptr<DialogService> current;
}

int DialogService::showMessageBox(const QString &text, int kind, int buttons)
{
    return messageBox(captionForKind(kind), text, iconForKind(kind), buttons);
}

int DialogService::showPlainBox(const QString &text, Icon icon, int buttons)
{
    return messageBox(QStringLiteral("信息"), text, icon, buttons);
}

QString DialogService::captionForKind(int kind)
{
    switch (kind) {
    case KindWarning:
        return QStringLiteral("警告!");
    case KindError:
        return QStringLiteral("错误!");
    case KindInformation:
        return QStringLiteral("信息!");
    case KindConfirm:
        return QStringLiteral("确认!");
    case KindCustom:
        return QStringLiteral("定制");
    default:
        return QStringLiteral("提示!");
    }
}

// Kind 4 and any unknown kind both get the Warning icon, though their captions differ.
DialogService::Icon DialogService::iconForKind(int kind)
{
    switch (kind) {
    case KindError:
        return Icon::Critical;
    case KindInformation:
        return Icon::Information;
    case KindConfirm:
        return Icon::Question;
    default:
        return Icon::Warning;
    }
}

DialogService &DialogService::instance()
{
    if (!current)
        throw AppError(QStringLiteral("no dialog service installed"));
    return *current;
}

std::unique_ptr<DialogService> DialogService::install(std::unique_ptr<DialogService> service)
{
    // The new service becomes current, and the previous one (null on the first call) goes back to
    // the caller, who can install it again to restore it.
    std::swap(current, service);
    return service;
}
