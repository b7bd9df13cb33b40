#pragma once

class AppError;
class QString;

// The message boxes the display windows and commands show, all through the dialog service.

// The error box that ends a failed command: the error's text, caption "错误!", OK.
void ShowErrorBox(const AppError &error);
// A notice with caption "提示", information icon, OK.
void ShowHintBox(const QString &text);
// The information box: caption "信息!", information icon, OK.
void ShowInformationBox(const QString &text);
