#pragma once

#include "programs/ui/EditorControls.h"

class QDialog;

// Builds the program editor's window: menus, toolbar, attribute band, play period group, pages and
// status bar, in the editor's default size. It makes the controls and their fixed contents only;
// what the commands do is wired by the window.
namespace EditorLayout {

EditorControls build(QDialog &window);

} // namespace EditorLayout
