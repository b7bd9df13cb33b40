#pragma once

#include <QStringList>

// One program of the recycle bin as the list shows it: its id and the listed columns as text.
struct RecycledProgram
{
    int id = 0;
    QStringList values; // in the order of RecycleBin::listedColumns()
};
