/*
 * Adapts the display tree to display selection and online-state queries. It walks the tree's
 * display items and reads the id, name, GPRS number and online flag from the item data roles of
 * column 0. A lookup by id scans the display items in order, and the first item with a matching id
 * wins. Marking a display online and resetting all to offline are handed straight to the tree.
 */
#include "transmission/ui/DisplayTreeTargets.h"

#include "displays/ui/DisplayTree.h"

DisplayTreeTargets::DisplayTreeTargets(DisplayTree &tree)
    : m_tree(tree)
{
}

QTreeWidgetItem *DisplayTreeTargets::itemFor(int displayId) const
{
    for (QTreeWidgetItem *item : m_tree.displayItems()) {
        if (item->data(0, DisplayTree::IdRole).toInt() == displayId)
            return item;
    }
    // An unknown id gives null, so setChecked then does nothing and isOnline answers false.
    return nullptr;
}

DisplaySelection::Display DisplayTreeTargets::displayOf(const QTreeWidgetItem *item)
{
    return {item->data(0, DisplayTree::IdRole).toInt(), item->data(0, DisplayTree::NameRole).toString(),
            item->data(0, DisplayTree::GprsNumberRole).toString()};
}

std::vector<DisplaySelection::Display> DisplayTreeTargets::selectedDisplays() const
{
    const QTreeWidgetItem *highlighted = m_tree.currentItem();
    std::vector<Display> displays;
    for (const QTreeWidgetItem *item : m_tree.displayItems()) {
        // The highlighted display counts as selected even when unchecked, and it appears once
        // because each item is visited once.
        if (DisplayTree::isChecked(item) || item == highlighted)
            displays.push_back(displayOf(item));
    }
    return displays;
}

std::vector<DisplaySelection::Display> DisplayTreeTargets::checkedDisplays() const
{
    std::vector<Display> displays;
    for (const QTreeWidgetItem *item : m_tree.displayItems()) {
        if (DisplayTree::isChecked(item))
            displays.push_back(displayOf(item));
    }
    return displays;
}

std::optional<DisplaySelection::Display> DisplayTreeTargets::highlightedDisplay() const
{
    const QTreeWidgetItem *item = m_tree.currentItem();
    // A highlighted group or other node that is not a display gives no display.
    if (item == nullptr || !DisplayTree::isDisplay(item))
        return std::nullopt;
    return displayOf(item);
}

void DisplayTreeTargets::setChecked(int displayId, bool checked)
{
    if (QTreeWidgetItem *item = itemFor(displayId))
        m_tree.setNodeChecked(item, checked);
}

bool DisplayTreeTargets::isOnline(int displayId) const
{
    const QTreeWidgetItem *item = itemFor(displayId);
    return item != nullptr && item->data(0, DisplayTree::OnlineRole).toBool();
}

void DisplayTreeTargets::resetPicturesKeepingChecks()
{
    m_tree.markAllOffline();
}

QString DisplayTreeTargets::MarkDisplayOnline(const QString &number)
{
    return m_tree.MarkDisplayOnline(number);
}

int DisplayTreeTargets::onlineCount() const
{
    int online = 0;
    for (const QTreeWidgetItem *item : m_tree.displayItems())
        online += item->data(0, DisplayTree::OnlineRole).toBool() ? 1 : 0;
    return online;
}

int DisplayTreeTargets::offlineCount() const
{
    // Offline counts every display item not flagged online, so the two counts always sum to the
    // number of display items.
    return static_cast<int>(m_tree.displayItems().size()) - onlineCount();
}

void DisplayTreeTargets::repaint()
{
    m_tree.viewport()->update();
}
