#pragma once

#include <QString>

#include <vector>

// One node of the display tree as read from the database: the root, a group or a display.
struct DisplayTreeNode
{
    enum class Kind { Root = 0, Group = 1, Display = 3 };

    Kind kind = Kind::Root;
    int id = 0; // 0 for the root, GI_ID of a group, DI_ID of a display
    QString caption;
    QString name;       // empty for the root, GI_Name, DI_Name
    QString gprsNumber; // displays only
    int width = 0;      // displays only
    int height = 0;     // displays only
    std::vector<DisplayTreeNode> children;

    bool operator==(const DisplayTreeNode &) const = default;
};
