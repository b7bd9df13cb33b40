#pragma once

#include <QLabel>

// A panel of a window's status bar: at least its given width, and wider whenever its text needs
// it, so that a status line is never cut.
class StatusPanel final : public QLabel
{
public:
    StatusPanel(int width, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_width;
};
