#pragma once

// One node of the main window's display tree as the program saves see it, in tree order: whether it
// is one of the selected displays (a display node checked or highlighted) and, if so, its DI_ID.
struct SaveTargetNode final
{
    bool selectedDisplay = false;
    int displayId = 0;
};
