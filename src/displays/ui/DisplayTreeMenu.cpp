#include "displays/ui/DisplayTreeMenu.h"

#include "displays/ui/DisplayTree.h"
#include "displays/ui/WaitCursor.h"

#include <functional>

namespace {

struct SelectionItem
{
    const char *objectName;
    const char *caption;
    std::function<void(DisplayTree *)> apply;
};

const SelectionItem kSelectionItems[] = {
    {"popmu_selallonlineled", "选中所有在线屏",
     [](DisplayTree *tree) {
         const WaitCursor wait;
         tree->checkOnlineDisplays();
     }},
    {"mu_selallled", "选中所有屏", [](DisplayTree *tree) { tree->checkAll(true); }},
    {"mu_selallledcancel", "取消选中所有屏", [](DisplayTree *tree) { tree->checkAll(false); }},
};

} // namespace

DisplayTreeMenu::DisplayTreeMenu(DisplayTree *tree)
    : QMenu(tree)
{
    setObjectName(QStringLiteral("popmenu_led"));
    for (const SelectionItem &item : kSelectionItems)
        addAction(QString::fromUtf8(item.caption))->setObjectName(QLatin1String(item.objectName));
    wire(tree, this);
}

void DisplayTreeMenu::wire(DisplayTree *tree, QMenu *menu)
{
    for (QAction *action : menu->actions())
        for (const SelectionItem &item : kSelectionItems)
            if (action->objectName() == QLatin1String(item.objectName))
                QObject::connect(action, &QAction::triggered, tree, [tree, apply = item.apply] { apply(tree); });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QWidget::customContextMenuRequested, menu,
                     [menu, tree](const QPoint &pos) { menu->popup(tree->viewport()->mapToGlobal(pos)); });
}
