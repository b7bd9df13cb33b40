#pragma once

#include <QString>

// What a grid's footer row shows under a column.
enum class GridTotal { None, Count, Sum };

// What a column holds. Numbers, dates and times have a known shape: their columns are sized to
// their content when the grid is first filled, so that none of them is cut.
enum class GridContent { Text, Number, Date, DateTime };

// One column of a list grid: the database field it shows, its caption and its built-in width.
struct GridColumn
{
    QString field;
    QString caption;
    int width = 80;
    GridTotal total = GridTotal::None;
    GridContent content = GridContent::Text;
};
