#pragma once

#include "programs/views/ProgramTree.h"

// A display tree for tests: display nodes in a list, a highlighted node, a group's displays.
class FakeProgramTree final : public ProgramTree
{
public:
    QList<DisplayNode> nodes;
    Highlighted highlightedNode;
    QList<int> groupDisplays;
    int checkAllOnlineCalls = 0;

    QList<DisplayNode> displayNodes() const override { return nodes; }
    void setDisplayChecked(int position, bool checked) override { nodes[position].checked = checked; }
    Highlighted highlighted() const override { return highlightedNode; }
    QList<int> displaysOfHighlightedGroup() const override { return groupDisplays; }
    void checkAllOnlineDisplays() override
    {
        ++checkAllOnlineCalls;
        for (DisplayNode &node : nodes)
            if (node.online)
                node.checked = true;
    }
};
