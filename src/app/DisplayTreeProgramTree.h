#pragma once

#include "programs/views/ProgramTree.h"

class DisplayTree;

// The display tree as the program views and commands see it.
class DisplayTreeProgramTree final : public ProgramTree
{
public:
    explicit DisplayTreeProgramTree(DisplayTree &tree);

    QList<DisplayNode> displayNodes() const override;
    void setDisplayChecked(int position, bool checked) override;
    Highlighted highlighted() const override;
    QList<int> displaysOfHighlightedGroup() const override;
    void checkAllOnlineDisplays() override;

private:
    DisplayTree &m_tree;
};
