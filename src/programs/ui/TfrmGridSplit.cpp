/*
 * Asks how to split table cells: a column split or a row split, each with its own count of 2 to
 * 1000. One instance, made on first use and kept, serves every request, so prepare() puts it back
 * to a column split into 2 before each use.
 */
#include "programs/ui/TfrmGridSplit.h"

#include "programs/ui/OkCancelRow.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmGridSplit::TfrmGridSplit(QWidget *parent)
    : QDialog(parent)
    , RRbtCol(new QRadioButton(QStringLiteral("列拆分")))
    , RzEdtCol(new QSpinBox)
    , RRbtRow(new QRadioButton(QStringLiteral("行拆分")))
    , RzEdtRow(new QSpinBox)
{
    setObjectName(QStringLiteral("TfrmGridSplit"));
    setWindowTitle(QStringLiteral("拆分单元格"));
    RRbtCol->setObjectName(QStringLiteral("RRbtCol"));
    RRbtRow->setObjectName(QStringLiteral("RRbtRow"));
    RzEdtCol->setObjectName(QStringLiteral("RzEdtCol"));
    RzEdtRow->setObjectName(QStringLiteral("RzEdtRow"));
    // A split always asks for at least two parts.
    RzEdtCol->setRange(2, 1000);
    RzEdtRow->setRange(2, 1000);
    // One signal is enough: the two radio buttons share a parent, so they exclude each other and
    // checking one unchecks the other.
    connect(RRbtCol, &QRadioButton::toggled, this, &TfrmGridSplit::followChoice);

    auto *choices = new QGridLayout;
    choices->addWidget(RRbtCol, 0, 0);
    choices->addWidget(RzEdtCol, 0, 1);
    choices->addWidget(RRbtRow, 1, 0);
    choices->addWidget(RzEdtRow, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(makeOkCancelRow(this, [this] { accept(); }));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    prepare();
}

TfrmGridSplit &TfrmGridSplit::instance()
{
    // Made on the first call, without a parent, and never deleted.
    static TfrmGridSplit *kept = new TfrmGridSplit;
    return *kept;
}

void TfrmGridSplit::prepare()
{
    RRbtCol->setChecked(true);
    RzEdtCol->setValue(2);
    RzEdtRow->setValue(2);
    // Called directly because setChecked(true) emits no toggled signal when the column choice was
    // already checked.
    followChoice();
}

void TfrmGridSplit::followChoice()
{
    RzEdtCol->setEnabled(RRbtCol->isChecked());
    RzEdtRow->setEnabled(!RRbtCol->isChecked());
}

bool TfrmGridSplit::splitColumns() const
{
    return RRbtCol->isChecked();
}

int TfrmGridSplit::columns() const
{
    return RzEdtCol->value();
}

int TfrmGridSplit::rows() const
{
    return RzEdtRow->value();
}
