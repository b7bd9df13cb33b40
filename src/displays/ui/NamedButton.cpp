/*
 * Builds a captioned, named push button that does not become the dialog's default button.
 */
#include "displays/ui/NamedButton.h"

#include <QPushButton>

QPushButton *NamedButton(const QString &caption, const char *objectName)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    return button;
}
