/*
 * Implements the dialog service with Qt: message boxes with Chinese button texts, widened to fit
 * their caption, the Tfrm_Sd_Inputbox prompt, Qt's file dialogs, and the basic colour dialog. Each
 * dialog has the active window as parent, runs modally, and turns its outcome into a plain value.
 */
#include "gui/dialogs/QtDialogService.h"

#include "gui/dialogs/BasicColourDialog.h"
#include "gui/dialogs/Tfrm_Sd_Inputbox.h"
#include "gui/dialogs/WindowWidth.h"

#include <QApplication>
#include <QFileDialog>
#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

#include <algorithm>

namespace {

QMessageBox::Icon toQtIcon(DialogService::Icon icon)
{
    switch (icon) {
    case DialogService::Icon::Information:
        return QMessageBox::Information;
    case DialogService::Icon::Warning:
        return QMessageBox::Warning;
    case DialogService::Icon::Critical:
        return QMessageBox::Critical;
    case DialogService::Icon::Question:
        return QMessageBox::Question;
    case DialogService::Icon::None:
        break;
    }
    // Icon::None, and any value outside the enum, give no icon.
    return QMessageBox::NoIcon;
}

struct ButtonText
{
    QMessageBox::StandardButton button;
    const char *text;
};

// Set explicitly, so the texts are right even where the Qt translation is missing.
const ButtonText kButtonTexts[] = {
    {QMessageBox::Yes, "是"},      {QMessageBox::No, "否"},
    {QMessageBox::Ok, "确定"},     {QMessageBox::Open, "打开所在文件夹"},
    {QMessageBox::Cancel, "取消"},
};

QWidget *dialogParent()
{
    // Null when no application window is active; the dialog is then a window of its own.
    return QApplication::activeWindow();
}

// A message box sizes itself to its text and may wrap a long line; a spacer across its grid keeps it
// as wide as its caption and its longest text line, beside the icon.
void keepWidthForCaptionAndText(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (grid == nullptr)
        return;
    const QFontMetrics metrics(box.font());
    int longestLine = 0;
    for (const QString &line : box.text().split(QLatin1Char('\n')))
        longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
    // Looks up the icon label by Qt's internal object name; the icon's room counts only when the
    // label shows a pixmap.
    const auto *icon = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    const int iconRoom =
        icon != nullptr && !icon->pixmap().isNull() ? icon->sizeHint().width() + 2 * grid->horizontalSpacing() : 0;
    const QMargins margins = grid->contentsMargins();
    // Example: a caption 200 wide needs 320 with the frame room; with margins of 11 and 11 the
    // spacer is 298, unless the longest line plus the icon room plus two average characters is
    // wider.
    const int width = std::max(WindowWidth::forCaption(box.windowTitle()) - margins.left() - margins.right(),
                               longestLine + iconRoom + 2 * metrics.averageCharWidth());
    // The spacer takes a new last row across every column, with zero height, so it sets only the
    // width.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

std::unique_ptr<QMessageBox> QtDialogService::buildMessageBox(const QString &caption, const QString &text, Icon icon,
                                                              int buttons, int defaultButton)
{
    auto box = std::make_unique<QMessageBox>(toQtIcon(icon), caption, text, QMessageBox::NoButton, dialogParent());
    // The service's button values are used directly as Qt standard buttons; asking for none still
    // gives OK, so the box can always be closed.
    const auto standard = QMessageBox::StandardButtons::fromInt(buttons == NoButton ? Ok : buttons);
    box->setStandardButtons(standard);
    for (const ButtonText &b : kButtonTexts)
        if (QAbstractButton *button = box->button(b.button))
            button->setText(QString::fromUtf8(b.text));
    if (defaultButton != NoButton)
        box->setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    keepWidthForCaptionAndText(*box);
    return box;
}

int QtDialogService::messageBox(const QString &caption, const QString &text, Icon icon, int buttons, int defaultButton)
{
    const std::unique_ptr<QMessageBox> box = buildMessageBox(caption, text, icon, buttons, defaultButton);
    // exec returns the standard button that was pressed.
    return box->exec();
}

QString QtDialogService::promptText(const QString &caption, const QString &prompt, const QString &initial)
{
    Tfrm_Sd_Inputbox box(caption, prompt, initial, dialogParent());
    // Cancel gives an empty string, the same as accepting an empty field.
    return box.exec() == QDialog::Accepted ? box.text() : QString();
}

QString QtDialogService::openFileName(const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), caption, QString(), filter);
}

QString QtDialogService::saveFileName(const QString &caption, const QString &filter, const QString &suggested)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, suggested, filter);
}

QColor QtDialogService::chooseColor(const QColor &initial)
{
    BasicColourDialog dialog(initial, dialogParent());
    // Cancel gives an invalid QColor.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedColour() : QColor();
}
