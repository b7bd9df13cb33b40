/*
 * Builds the tree's context menu with three check commands and pops it up at the point that was
 * right-clicked. Each action is connected with the tree as context object, so the connections end
 * when the tree is destroyed.
 */
#include "displays/ui/DisplayTreeMenu.h"

#include "displays/ui/DisplayTree.h"
#include "displays/ui/WaitCursor.h"

namespace {

QAction *addItem(QMenu *menu, const QString &caption, const char *objectName)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(objectName));
    return action;
}

} // namespace

DisplayTreeMenu::DisplayTreeMenu(DisplayTree *tree)
    : QMenu(tree)
{
    setObjectName(QStringLiteral("popmenu_led"));
    connect(addItem(this, QStringLiteral("选中所有在线屏"), "popmu_selallonlineled"), &QAction::triggered, tree, [tree] {
        // The wait cursor covers the walk over every display.
        const WaitCursor wait;
        tree->checkOnlineDisplays();
    });
    connect(addItem(this, QStringLiteral("选中所有屏"), "mu_selallled"), &QAction::triggered, tree,
            [tree] { tree->checkAll(true); });
    connect(addItem(this, QStringLiteral("取消选中所有屏"), "mu_selallledcancel"), &QAction::triggered, tree,
            [tree] { tree->checkAll(false); });

    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport position is mapped to global coordinates to place the menu under the pointer.
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint &pos) { popup(tree->viewport()->mapToGlobal(pos)); });
}
