/*
 * A label whose size hints are never narrower than its given width: with width 80, a text needing
 * 120 hints 120 and one needing 50 hints 80; the height follows the text.
 */
#include "gui/dialogs/StatusPanel.h"

#include <algorithm>

StatusPanel::StatusPanel(int width, QWidget *parent)
    : QLabel(parent)
    , m_width(width)
{
}

QSize StatusPanel::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    return {std::max(m_width, text.width()), text.height()};
}

QSize StatusPanel::minimumSizeHint() const
{
    const QSize text = QLabel::minimumSizeHint();
    return {std::max(m_width, text.width()), text.height()};
}
