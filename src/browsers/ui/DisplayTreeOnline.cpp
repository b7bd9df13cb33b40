#include "browsers/ui/DisplayTreeOnline.h"

#include "displays/ui/DisplayTree.h"

#include <QTreeWidgetItemIterator>

namespace DisplayTreeOnline {

QList<OnlineDisplay> displays(const DisplayTree &tree)
{
    QList<OnlineDisplay> displays;
    // The iterator walks the tree top to bottom as if fully expanded.
    for (QTreeWidgetItemIterator it(const_cast<DisplayTree *>(&tree)); *it != nullptr; ++it)
        if (DisplayTree::isDisplay(*it))
            displays.append({(*it)->text(0), (*it)->data(0, DisplayTree::OnlineRole).toBool()});
    return displays;
}

} // namespace DisplayTreeOnline
