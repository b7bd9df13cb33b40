#pragma once

class QString;

// The notices of the console's windows and commands, all through the dialog service: an OK box with
// the information icon.

// The notice captioned "提示".
void ShowHintBox(const QString &text);
// The information box of ShowMessageBox: caption "信息!".
void ShowInformationBox(const QString &text);
// The platform box captioned "信息".
void ShowPlainInformationBox(const QString &text);
