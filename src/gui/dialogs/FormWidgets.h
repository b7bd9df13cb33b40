#pragma once

#include <QList>
#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Small builders for the controls of the console's dialogs, each carrying its objectName.
namespace FormWidgets {

QLineEdit *lineEdit(const QString &name, QWidget *parent);
// A password field that shows each character as mask ('*' or '#').
QLineEdit *maskedEdit(const QString &name, char mask, QWidget *parent);
QPushButton *button(const QString &text, const QString &name, QWidget *parent);
// A button that never acts as the dialog's default, so that Enter in a field never saves or closes
// a window by surprise.
QPushButton *namedButton(const QString &caption, const char *objectName);
// The buttons right-aligned in one row.
QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons);
// Where a dialog opens: the focus in its first field, whose text is selected so that typing replaces it.
void focusFirstField(QWidget *field);

} // namespace FormWidgets
