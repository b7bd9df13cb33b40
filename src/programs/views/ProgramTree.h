#pragma once

#include <QList>
#include <QString>

// What the program views and commands need from the display tree: its display nodes in tree
// order with their check, highlight and online state, and the highlighted node.
class ProgramTree
{
public:
    struct DisplayNode
    {
        int id = 0;
        QString name;
        bool online = false;
        bool checked = false;
        bool highlighted = false;
    };
    enum class NodeKind { None, Root, Group, Display };
    struct Highlighted
    {
        NodeKind kind = NodeKind::None;
        int id = 0; // DI_ID of a display, GI_ID of a group
    };

    virtual ~ProgramTree() = default;

    virtual QList<DisplayNode> displayNodes() const = 0;
    // position: index into displayNodes().
    virtual void setDisplayChecked(int position, bool checked) = 0;
    virtual Highlighted highlighted() const = 0;
    // The DI_ID of each display node directly under the highlighted group, in tree order.
    virtual QList<int> displaysOfHighlightedGroup() const = 0;
    // The tree command "选中所有在线屏".
    virtual void checkAllOnlineDisplays() = 0;
};
