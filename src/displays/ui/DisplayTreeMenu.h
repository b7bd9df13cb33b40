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
};
