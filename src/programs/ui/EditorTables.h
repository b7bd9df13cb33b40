#pragma once

#include "programs/ui/EditorControls.h"

// The editor's Table menu: inserting a table through its dialog, enabling the cell items for the
// caret, and the cell operations with the split dialog.
class EditorTables final
{
public:
    explicit EditorTables(const EditorControls &controls);

    // "绘制表格(&W)": a table as wide as the program, through the insert dialog.
    void insertTable(int programWidth);
    void menuShown();
    // The operation of a menu tag at the caret; true when the document was changed.
    bool operate(int tag);

private:
    const EditorControls &m_c;
};
