#pragma once

#include <QColor>
#include <QDialog>

class QButtonGroup;

// The console's colour dialog: the 48 basic colours to pick from, and no way to define colours of
// one's own.
class BasicColourDialog final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kColours = 48;

    explicit BasicColourDialog(const QColor &initial, QWidget *parent = nullptr);

    // The colour picked last, or the initial one while none was picked.
    QColor selectedColour() const { return m_colour; }

private:
    QButtonGroup *m_swatches;
    QColor m_colour;
};
