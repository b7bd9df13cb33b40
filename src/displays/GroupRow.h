#pragma once

#include <QString>

// One Tab_GroupInfo row; a NULL parent reads 0 (top level).
struct GroupRow
{
    int id = 0;
    QString name;
    int parentId = 0;
};
