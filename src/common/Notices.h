#pragma once

#include "common/DialogService.h"

// The notices of the console's windows, commands and saves, all through the dialog service: an OK box
// with the information icon unless told otherwise.

// The notice captioned "提示".
void ShowHintBox(const QString &text, DialogService::Icon icon = DialogService::Icon::Information);
// The information box of ShowMessageBox: caption "信息!".
void ShowInformationBox(const QString &text);
// The platform box captioned "信息".
void ShowPlainInformationBox(const QString &text);
