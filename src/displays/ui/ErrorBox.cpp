/*
 * Shows an AppError's message in an error box with only an OK button.
 */
#include "displays/ui/ErrorBox.h"

#include "common/AppError.h"
#include "common/DialogService.h"

void ShowErrorBox(const AppError &error)
{
    DialogService::instance().showMessageBox(error.message(), DialogService::KindError, DialogService::Ok);
}
