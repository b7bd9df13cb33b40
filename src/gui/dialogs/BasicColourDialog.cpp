/*
 * Builds a colour picker of checkable swatch buttons, one per standard Qt colour index, all in one
 * button group whose ids are those indexes. A click stores that index's standard colour in
 * m_colour, which selectedColour() returns. OK and Cancel only close the dialog, so the caller
 * decides from the exec() result whether to use it.
 */
#include "gui/dialogs/BasicColourDialog.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRows = 6;

QToolButton *swatch(const QColor &colour, int index)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("swatch%1").arg(index));
    button->setCheckable(true);
    button->setAutoRaise(true);
    QPixmap pixmap(24, 16);
    pixmap.fill(colour);
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
    button->setToolTip(colour.name(QColor::HexRgb).toUpper());
    return button;
}

} // namespace

BasicColourDialog::BasicColourDialog(const QColor &initial, QWidget *parent)
    : QDialog(parent)
    , m_swatches(new QButtonGroup(this))
    , m_colour(initial)
{
    setObjectName(QStringLiteral("BasicColourDialog"));
    setWindowTitle(QStringLiteral("颜色"));
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    for (int index = 0; index < kColours; ++index) {
        const QColor colour = QColorDialog::standardColor(index);
        QToolButton *button = swatch(colour, index);
        // Only a swatch equal to initial starts checked; an initial colour outside the standard
        // set leaves none checked, and m_colour keeps initial until a click.
        button->setChecked(colour == initial);
        m_swatches->addButton(button, index);
        // Fills column by column: index 13 goes to row 1, column 2, so 48 colours make 8 columns
        // of 6.
        grid->addWidget(button, index % kRows, index / kRows);
    }
    connect(m_swatches, &QButtonGroup::idClicked, this,
            [this](int index) { m_colour = QColorDialog::standardColor(index); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
