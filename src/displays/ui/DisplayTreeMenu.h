#pragma once

#include <QMenu>

class DisplayTree;

// The display tree's context menu (objectName "popmenu_led") with its selection commands; other
// windows add their own entries to it.
class DisplayTreeMenu final : public QMenu
{
    Q_OBJECT
public:
    explicit DisplayTreeMenu(DisplayTree *tree);

    // Makes menu the tree's context menu and connects its selection items, found by objectName
    // ("mu_selallled", "mu_selallledcancel", "popmu_selallonlineled"), to the tree.
    static void wire(DisplayTree *tree, QMenu *menu);
};
