#pragma once

#include <QString>

// What a grid's footer row shows under a column.
enum class GridTotal { None, Count, Sum };

// One column of a list grid: the database field it shows, its caption and its built-in width.
struct GridColumn
{
    QString field;
    QString caption;
    int width = 80;
    GridTotal total = GridTotal::None;
};
