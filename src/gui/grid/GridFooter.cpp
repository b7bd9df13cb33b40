/*
 * Paints a strip of per-column totals under a table view. The constructor ties a repaint to every
 * header, scroll bar and model signal that can move a column or change a total. paintEvent then
 * walks the horizontal header in visual order, skipping hidden columns. For each shown column it
 * draws one bordered cell at the header's own viewport position and width, with the model's
 * footerText right-aligned inside.
 */
#include "gui/grid/GridFooter.h"

#include "gui/grid/GridTableModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView *view, GridTableModel *model, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_model(model)
{
    auto repaint = [this] { update(); };
    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->verticalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
    connect(model, &QAbstractItemModel::rowsInserted, this, repaint);
    connect(model, &QAbstractItemModel::rowsRemoved, this, repaint);
    connect(model, &QAbstractItemModel::dataChanged, this, repaint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const
{
    // Six pixels above the font height, the same as the row height ListGrid gives its rows.
    return {100, fontMetrics().height() + 6};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().color(QPalette::Mid));
    const QHeaderView *header = m_view->horizontalHeader();
    // Cells start after the view's frame and, when it is shown, the row-number header.
    // sectionViewportPosition already subtracts the horizontal scroll, and the clip keeps columns
    // scrolled off to the left from painting over that corner.
    const int left =
        m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    painter.setClipRect(left, 0, width() - left, height());
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const QRect cell(left + header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                         height() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, m_model->footerText(logical));
    }
}
