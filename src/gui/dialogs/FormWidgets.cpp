/*
 * Creates line edits and push buttons carrying object names, puts buttons in a right-aligned row,
 * and gives a field the initial focus with its text selected.
 */
#include "gui/dialogs/FormWidgets.h"

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace FormWidgets {

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QLineEdit *maskedEdit(const QString &name, char mask, QWidget *parent)
{
    QLineEdit *edit = lineEdit(name, parent);
    edit->setEchoMode(QLineEdit::Password);
    // The style sheet property takes the mask character's code, so the character is passed as its
    // number.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(int(mask)));
    return edit;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QPushButton *namedButton(const QString &caption, const char *objectName)
{
    QPushButton *b = button(caption, QLatin1String(objectName), nullptr);
    // In a dialog, a push button that gets focus would otherwise become the default, and Enter
    // would press it.
    b->setAutoDefault(false);
    return b;
}

void focusFirstField(QWidget *field)
{
    field->setFocus(Qt::OtherFocusReason);
    // Only line edits and spin boxes have their text selected; any other widget just gets the
    // focus.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The leading stretch takes the spare width and pushes the buttons to the right edge.
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace FormWidgets
