#pragma once

#include <QString>

// Windows as wide as their caption: the title text in the default font and the room the window
// frame takes beside it for its icon and buttons.
namespace WindowWidth {

// The room the frame of a window takes beside its title text.
constexpr int kTitleBarRoom = 120;

int forCaption(const QString &caption);
// Widens every window of the application, as it is shown, to at least the width of its caption.
void keepCaptionsWhole();

} // namespace WindowWidth
