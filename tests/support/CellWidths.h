#pragma once

#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

// The room the widest cell of a column needs to show its text whole, as the view's delegate
// measures it, and the grid line beside it.
inline int neededColumnWidth(const QTableView &view, int column)
{
    QStyleOptionViewItem option;
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.widget = &view;
    int widest = 0;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QModelIndex index = view.model()->index(row, column);
        widest = std::max(widest, view.itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest + 1;
}
