/*
 * Builds and maintains the display check-box tree from the node tree that DisplayTreeBuilder reads
 * from the local database. Each item stores its node's kind, id and name in data roles, and a
 * display item also stores its GPRS number, size, caption and online flag. The pair of kind and id
 * is the key by which rebuilds restore open groups, check marks and the highlight. The set of
 * online numbers outlives rebuilds, so displays get their online picture back. A depth counter,
 * raised by CodeChange around changes made from code, lets the itemChanged handler cascade check
 * marks only for the operator's own clicks.
 */
#include "displays/ui/DisplayTree.h"

#include "common/Notices.h"
#include "data/Database.h"
#include "displays/DisplayTreeBuilder.h"
#include "gui/icons/AppIcons.h"

#include <QHash>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

constexpr int kFontPixels = 16;
constexpr int kIndentation = 19;

// Marks item changes made by code, so that only the operator's clicks cascade.
class CodeChange final
{
public:
    // Raising the counter on construction and lowering it on destruction keeps it balanced even
    // when the guarded code throws, and nested guards just count deeper.
    explicit CodeChange(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~CodeChange() { --m_depth; }
    // Not copyable, since a copy would lower the shared counter a second time.
    CodeChange(const CodeChange &) = delete;
    CodeChange &operator=(const CodeChange &) = delete;

private:
    int &m_depth;
};

// Display nodes below item, top to bottom as if fully expanded.
void collectDisplays(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &displays)
{
    // Depth-first, each child before its own children, which gives the order of a fully expanded
    // tree. Group nodes are walked through but not collected.
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        if (DisplayTree::isDisplay(child))
            displays.append(child);
        collectDisplays(child, displays);
    }
}

// The captions of the root and group nodes, by kind and id.
void collectCountCaptions(const DisplayTreeNode &node, QHash<QPair<int, int>, QString> &captions)
{
    // Display captions are skipped, because only the root's and the groups' captions are put back
    // by refreshCounts.
    if (node.kind != DisplayTreeNode::Kind::Display)
        captions.insert({static_cast<int>(node.kind), node.id}, node.caption);
    for (const DisplayTreeNode &child : node.children)
        collectCountCaptions(child, captions);
}

} // namespace

DisplayTree::DisplayTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeVMain"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setIndentation(kIndentation);
    QFont treeFont = font();
    treeFont.setPixelSize(kFontPixels);
    setFont(treeFont);
    // The highlight stays visible while another control has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    // Item data and check-state changes both fire itemChanged. The counter tells code changes
    // apart, so cascadeUserCheck, which changes items itself, does not set off itself again.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (m_changingFromCode == 0)
            cascadeUserCheck(item);
    });
}

// Every node counts, expanded or not: a group opened later must not cut its displays' names.
int DisplayTree::contentWidth()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        // Depth is the item's ancestor count plus one when the root is decorated. For example, a
        // display under a group under the root, with decoration, has depth 3, so its text starts 3
        // × 19 = 57 pixels in.
        int depth = rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem *parent = (*it)->parent(); parent != nullptr; parent = parent->parent())
            ++depth;
        widest = std::max(widest, indentation() * depth + itemDelegate()->sizeHint(option, indexFromItem(*it)).width());
    }
    // The frame on both sides and a vertical scroll bar's width are added whether or not a scroll
    // bar is shown at the moment.
    return widest + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void DisplayTree::LoadDisplayTree()
{
    // Check marks are lost here because itemFor creates every item unchecked, while rebuild keeps
    // the open groups and the online pictures.
    rebuild(DisplayTreeBuilder(Database::local()).build());
}

// A change this console made itself was shown already: its announcement finds nothing new.
void DisplayTree::reloadKeepingMarks()
{
    const DisplayTreeNode root = DisplayTreeBuilder(Database::local()).build();
    // Comparing with the last tree shown means an unchanged database costs no rebuild and leaves
    // marks and scroll untouched.
    if (root == m_shown)
        return;
    // Marks are read before rebuild clears the items and are restored after it by key, so nodes
    // gone from the database simply find no match.
    const Marks before = marks();
    rebuild(root);
    restore(before);
}

void DisplayTree::rebuild(const DisplayTreeNode &root)
{
    m_shown = root;
    const Shape before = shape();
    // The shape is read before the guard and clear(); everything after it counts as a change from
    // code, so nothing below cascades.
    const CodeChange change(m_changingFromCode);
    clear();
    QTreeWidgetItem *rootItem = itemFor(root);
    addTopLevelItem(rootItem);
    // The root is opened in any case, so even a first build with no saved shape shows the groups.
    rootItem->setExpanded(true);
    // New items start offline, so displays already reported online get their picture back from
    // m_onlineNumbers.
    for (QTreeWidgetItem *item : displayItems())
        if (m_onlineNumbers.contains(item->data(0, GprsNumberRole).toString()))
            setOnline(item, true);
    restore(before);
}

void DisplayTree::refreshCounts()
{
    QHash<QPair<int, int>, QString> captions;
    collectCountCaptions(DisplayTreeBuilder(Database::local()).build(), captions);
    const CodeChange change(m_changingFromCode);
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        if (!isDisplay(*it))
            (*it)->setText(0, captions.value(keyOf(*it), (*it)->text(0)));
}

DisplayTree::Shape DisplayTree::shape()
{
    Shape shape;
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        if ((*it)->isExpanded())
            shape.expanded.insert(keyOf(*it));
    // Raw positions are saved here; setValue in restore keeps them within the new ranges.
    shape.vertical = verticalScrollBar()->value();
    shape.horizontal = horizontalScrollBar()->value();
    return shape;
}

// The root stays open in any case; groups open only when they were open before.
void DisplayTree::restore(const Shape &shape)
{
    // Only root and group nodes are reopened. All others stay collapsed as itemFor created them,
    // apart from the root that rebuild opened.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        if (!isDisplay(*it) && shape.expanded.contains(keyOf(*it)))
            (*it)->setExpanded(true);
    // The scroll ranges follow the new rows only once the pending layout has run.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(shape.vertical);
    horizontalScrollBar()->setValue(shape.horizontal);
}

DisplayTree::Marks DisplayTree::marks()
{
    Marks marks;
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        if (isChecked(*it))
            marks.checked.insert(keyOf(*it));
    if (currentItem() != nullptr)
        marks.current = keyOf(currentItem());
    return marks;
}

// Keeps the scroll position: the highlight is set without scrolling to it.
void DisplayTree::restore(const Marks &marks)
{
    // The guard makes restoring a checked group check only that group, not its subtree, so each
    // node gets back exactly its own mark.
    const CodeChange change(m_changingFromCode);
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        if (marks.checked.contains(keyOf(*it)))
            (*it)->setCheckState(0, Qt::Checked);
        if (keyOf(*it) == marks.current) {
            const int vertical = verticalScrollBar()->value();
            const int horizontal = horizontalScrollBar()->value();
            setCurrentItem(*it);
            verticalScrollBar()->setValue(vertical);
            horizontalScrollBar()->setValue(horizontal);
        }
    }
}

QPair<int, int> DisplayTree::keyOf(const QTreeWidgetItem *item)
{
    // Kind is part of the key, so equal ids of different kinds stay distinct keys.
    return {item->data(0, KindRole).toInt(), item->data(0, IdRole).toInt()};
}

QTreeWidgetItem *DisplayTree::itemFor(const DisplayTreeNode &node) const
{
    // Built recursively, with the children collected in a list and added in one call. Every item
    // is checkable, starts unchecked and gets the offline or the group picture.
    auto *item = new QTreeWidgetItem(QStringList(node.caption));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, KindRole, static_cast<int>(node.kind));
    item->setData(0, IdRole, node.id);
    item->setData(0, NameRole, node.name);
    if (node.kind == DisplayTreeNode::Kind::Display) {
        item->setData(0, GprsNumberRole, node.gprsNumber);
        item->setData(0, WidthRole, node.width);
        item->setData(0, HeightRole, node.height);
        item->setData(0, CaptionCopyRole, node.caption);
        item->setData(0, OnlineRole, false);
        item->setIcon(0, AppIcons::icon(AppIcons::Name::DisplayOffline));
    } else {
        item->setIcon(0, AppIcons::icon(AppIcons::Name::Group));
    }
    QList<QTreeWidgetItem *> children;
    children.reserve(static_cast<qsizetype>(node.children.size()));
    for (const DisplayTreeNode &child : node.children)
        children.append(itemFor(child));
    item->addChildren(children);
    return item;
}

bool DisplayTree::RequireSelectedDisplay() const
{
    // isDisplay accepts a null current item, so with nothing highlighted the hint is shown.
    if (isDisplay(currentItem()))
        return true;
    ShowInformationBox(QStringLiteral("请先在右边树型列表，选中某一显示屏后，再操作."));
    return false;
}

QTreeWidgetItem *DisplayTree::FindDisplayNodeByNumber(const QString &number) const
{
    // A linear search in top-to-bottom order, so when numbers repeat the first match wins.
    for (QTreeWidgetItem *item : displayItems())
        if (item->data(0, GprsNumberRole).toString() == number)
            return item;
    return nullptr;
}

QString DisplayTree::MarkDisplayOnline(const QString &number)
{
    // The number is remembered even when no node has it yet, so a display added by a later rebuild
    // comes up online.
    m_onlineNumbers.insert(number);
    QTreeWidgetItem *item = FindDisplayNodeByNumber(number);
    if (item == nullptr)
        return {};
    setOnline(item, true);
    return item->text(0);
}

void DisplayTree::markAllOffline()
{
    m_onlineNumbers.clear();
    for (QTreeWidgetItem *item : displayItems())
        setOnline(item, false);
}

void DisplayTree::setOnline(QTreeWidgetItem *item, bool online)
{
    // Changing the data and icon fires itemChanged, so the guard keeps that from cascading the
    // item's check state.
    const CodeChange change(m_changingFromCode);
    item->setData(0, OnlineRole, online);
    item->setIcon(0, AppIcons::icon(online ? AppIcons::Name::DisplayOnline : AppIcons::Name::DisplayOffline));
}

QList<SelectedDisplay> DisplayTree::takeSelectedDisplays()
{
    QList<SelectedDisplay> taken;
    const QTreeWidgetItem *highlighted = currentItem();
    // Only displays are walked, so a highlighted group or root adds nothing. The list follows
    // displayItems' order.
    for (QTreeWidgetItem *item : displayItems()) {
        if (!isChecked(item) && item != highlighted)
            continue;
        // Set through setNodeChecked, so the new mark does not spread to the ancestors.
        setNodeChecked(item, true);
        taken.append({item->data(0, IdRole).toInt(), item->data(0, NameRole).toString(),
                      item->data(0, GprsNumberRole).toString(), item->data(0, WidthRole).toInt(),
                      item->data(0, HeightRole).toInt(), item->data(0, OnlineRole).toBool()});
    }
    return taken;
}

void DisplayTree::setNodeChecked(QTreeWidgetItem *item, bool checked)
{
    const CodeChange change(m_changingFromCode);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool DisplayTree::isChecked(const QTreeWidgetItem *item)
{
    return item->checkState(0) == Qt::Checked;
}

DisplayTreeNode::Kind DisplayTree::kindOf(const QTreeWidgetItem *item)
{
    return static_cast<DisplayTreeNode::Kind>(item->data(0, KindRole).toInt());
}

bool DisplayTree::isDisplay(const QTreeWidgetItem *item)
{
    // Accepts null, so callers may pass currentItem() directly.
    return item != nullptr && kindOf(item) == DisplayTreeNode::Kind::Display;
}

void DisplayTree::setPopupMenu(QMenu *menu)
{
    // The custom policy makes a right click emit customContextMenuRequested with a viewport
    // position, which is mapped to global coordinates for the popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &pos) { menu->popup(viewport()->mapToGlobal(pos)); });
}

void DisplayTree::checkAll(bool checked)
{
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        setNodeChecked(*it, checked);
}

void DisplayTree::checkOnlineDisplays()
{
    for (QTreeWidgetItem *item : displayItems())
        setNodeChecked(item, item->data(0, OnlineRole).toBool());
}

void DisplayTree::checkDisplaysNamed(const QStringList &names)
{
    // All marks are cleared first, node by node and without cascading.
    checkAll(false);
    const QList<QTreeWidgetItem *> displays = displayItems();
    for (const QString &name : names)
        for (QTreeWidgetItem *item : displays)
            if (item->data(0, NameRole).toString() == name) {
                setNodeChecked(item, true);
                break;
            }
}

void DisplayTree::cascadeUserCheck(QTreeWidgetItem *item)
{
    // The state is read after the click. Checking spreads down and up, unchecking only down:
    // checking a display checks its group and the root, and unchecking it leaves them checked.
    const bool checked = isChecked(item);
    const CodeChange change(m_changingFromCode);
    setSubtreeChecked(item, checked);
    if (!checked)
        return;
    for (QTreeWidgetItem *ancestor = item->parent(); ancestor != nullptr; ancestor = ancestor->parent())
        ancestor->setCheckState(0, Qt::Checked);
}

// Recursive, and it runs under the caller's guard, so these changes do not cascade again.
void DisplayTree::setSubtreeChecked(QTreeWidgetItem *item, bool checked)
{
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < item->childCount(); ++i)
        setSubtreeChecked(item->child(i), checked);
}

QList<QTreeWidgetItem *> DisplayTree::displayItems() const
{
    QList<QTreeWidgetItem *> displays;
    // Starting at the invisible root reaches displays at any depth below the top-level node.
    collectDisplays(invisibleRootItem(), displays);
    return displays;
}
