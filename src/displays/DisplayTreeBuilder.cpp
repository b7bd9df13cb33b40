/*
 * Builds the display tree from the database one level at a time. The root caption counts every
 * Tab_DisplayInfo row. Each top-level group gets its direct child groups as nodes, and each group
 * node then gets its own displays appended, with their number added to its caption. Displays whose
 * GI_ID matches no Tab_GroupInfo row are appended last, directly under the root. The anonymous
 * helpers turn records and group rows into nodes, and addGroupDisplays is the only step that
 * queries once per group.
 */
#include "displays/DisplayTreeBuilder.h"

#include "data/SqlStatement.h"
#include "displays/DisplayStore.h"
#include "displays/GroupStore.h"

namespace {

DisplayTreeNode displayNode(const DisplayRecord &r)
{
    DisplayTreeNode node;
    node.kind = DisplayTreeNode::Kind::Display;
    node.id = r.id;
    node.name = r.name;
    // Caption example: name "East" with GPRS number "BX-GP0000123" gives "East(123)"; a number
    // shorter than three characters is used whole.
    node.caption = r.name + QLatin1Char('(') + r.gprsNumber.right(3) + QLatin1Char(')');
    node.gprsNumber = r.gprsNumber;
    node.width = r.width;
    node.height = r.height;
    return node;
}

DisplayTreeNode groupNode(const GroupRow &group)
{
    DisplayTreeNode node;
    node.kind = DisplayTreeNode::Kind::Group;
    node.id = group.id;
    node.name = group.name;
    node.caption = QStringLiteral("[组] ") + group.name;
    return node;
}

// Appends a display node for every row of the statement; answers the number of rows.
int appendDisplays(SqlStatement &rows, DisplayTreeNode &parent)
{
    int count = 0;
    while (rows.next()) {
        parent.children.push_back(displayNode(DisplayStore::read(rows)));
        ++count;
    }
    return count;
}

} // namespace

DisplayTreeBuilder::DisplayTreeBuilder(const QSqlDatabase &db)
    : m_db(db)
{
}

DisplayTreeNode DisplayTreeBuilder::build() const
{
    DisplayTreeNode root;
    SqlStatement all(m_db, QStringLiteral("Select * from Tab_DisplayInfo"));
    all.exec();
    int displayCount = 0;
    while (all.next())
        ++displayCount;
    root.caption = QStringLiteral("全部LED显示屏(%1)").arg(displayCount);

    const GroupStore groups(m_db);
    for (const GroupRow &top : groups.topLevel()) {
        DisplayTreeNode topNode = groupNode(top);
        for (const GroupRow &child : groups.children(top.id)) {
            DisplayTreeNode childNode = groupNode(child);
            // A child is filled before it is moved into its parent, so its caption already carries
            // its display count.
            addGroupDisplays(childNode);
            topNode.children.push_back(std::move(childNode));
        }
        // The parent's own displays are appended after its child group nodes, so they follow them
        // in the children list.
        addGroupDisplays(topNode);
        root.children.push_back(std::move(topNode));
    }

    SqlStatement ungrouped(
        m_db, QStringLiteral("Select * from Tab_DisplayInfo where GI_ID NOT IN (select GI_ID from Tab_GroupInfo)"));
    ungrouped.exec();
    appendDisplays(ungrouped, root);
    return root;
}

void DisplayTreeBuilder::addGroupDisplays(DisplayTreeNode &group) const
{
    SqlStatement rows(m_db, QStringLiteral("Select * from Tab_DisplayInfo where GI_ID=?"));
    rows.bind(group.id).exec();
    group.caption += QStringLiteral("(%1)").arg(appendDisplays(rows, group));
}
