#pragma once

class AppError;

// The error box that ends a failed command: the error's text, caption "错误!", OK.
void ShowErrorBox(const AppError &error);
