/*
 * Presents the DisplayTree widget through the ProgramTree interface. Each call reads display
 * nodes, check states, the current item and its group afresh from the tree items' data roles, and
 * nothing is cached. A position is an index into the tree's displayItems() list, the same list
 * displayNodes() walks, so positions from one call match the other while the tree is unchanged.
 */
#include "app/DisplayTreeProgramTree.h"

#include "displays/ui/DisplayTree.h"

DisplayTreeProgramTree::DisplayTreeProgramTree(DisplayTree &tree)
    : m_tree(tree)
{
}

QList<ProgramTree::DisplayNode> DisplayTreeProgramTree::displayNodes() const
{
    QList<DisplayNode> nodes;
    // One node per display item, in the tree's own order; highlighted is true only for the current
    // item.
    for (QTreeWidgetItem *item : m_tree.displayItems()) {
        DisplayNode node;
        node.id = item->data(0, DisplayTree::IdRole).toInt();
        node.name = item->data(0, DisplayTree::NameRole).toString();
        node.online = item->data(0, DisplayTree::OnlineRole).toBool();
        node.checked = DisplayTree::isChecked(item);
        node.highlighted = item == m_tree.currentItem();
        nodes << node;
    }
    return nodes;
}

void DisplayTreeProgramTree::setDisplayChecked(int position, bool checked)
{
    const QList<QTreeWidgetItem *> items = m_tree.displayItems();
    // A position outside the list is ignored, for example 5 when there are five displays.
    if (position >= 0 && position < items.size())
        m_tree.setNodeChecked(items.at(position), checked);
}

ProgramTree::Highlighted DisplayTreeProgramTree::highlighted() const
{
    const QTreeWidgetItem *item = m_tree.currentItem();
    if (!item)
        return {};
    Highlighted h;
    switch (DisplayTree::kindOf(item)) {
    case DisplayTreeNode::Kind::Display:
        h.kind = NodeKind::Display;
        break;
    case DisplayTreeNode::Kind::Group:
        h.kind = NodeKind::Group;
        break;
    // Every kind other than display and group reports as the root.
    default:
        h.kind = NodeKind::Root;
        break;
    }
    h.id = item->data(0, DisplayTree::IdRole).toInt();
    return h;
}

QList<int> DisplayTreeProgramTree::displaysOfHighlightedGroup() const
{
    QList<int> ids;
    const QTreeWidgetItem *group = m_tree.currentItem();
    if (!group || DisplayTree::kindOf(group) != DisplayTreeNode::Kind::Group)
        return ids;
    // Only direct children that are displays count; displays inside a nested group add nothing.
    for (int i = 0; i < group->childCount(); ++i)
        if (DisplayTree::isDisplay(group->child(i)))
            ids << group->child(i)->data(0, DisplayTree::IdRole).toInt();
    return ids;
}

void DisplayTreeProgramTree::checkAllOnlineDisplays()
{
    m_tree.checkOnlineDisplays();
}
