#pragma once

class QPushButton;
class QString;

// A push button with its caption and objectName that does not act as the dialog's default button,
// so that Enter in a field never saves or closes a window by surprise.
QPushButton *NamedButton(const QString &caption, const char *objectName);
