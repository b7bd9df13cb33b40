#include "app/DisplayTreeProgramTree.h"

#include "displays/ui/DisplayTree.h"

#include <QTreeWidgetItemIterator>

namespace {

QList<QTreeWidgetItem *> displayItems(const DisplayTree &tree)
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(const_cast<DisplayTree *>(&tree)); *it; ++it)
        if (DisplayTree::isDisplay(*it))
            items << *it;
    return items;
}

} // namespace

DisplayTreeProgramTree::DisplayTreeProgramTree(DisplayTree &tree)
    : m_tree(tree)
{
}

QList<ProgramTree::DisplayNode> DisplayTreeProgramTree::displayNodes() const
{
    QList<DisplayNode> nodes;
    for (QTreeWidgetItem *item : displayItems(m_tree)) {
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
    const QList<QTreeWidgetItem *> items = displayItems(m_tree);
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
    case DisplayTreeNode::Kind::Display: h.kind = NodeKind::Display; break;
    case DisplayTreeNode::Kind::Group: h.kind = NodeKind::Group; break;
    default: h.kind = NodeKind::Root; break;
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
    for (int i = 0; i < group->childCount(); ++i)
        if (DisplayTree::isDisplay(group->child(i)))
            ids << group->child(i)->data(0, DisplayTree::IdRole).toInt();
    return ids;
}

void DisplayTreeProgramTree::checkAllOnlineDisplays()
{
    m_tree.checkOnlineDisplays();
}
