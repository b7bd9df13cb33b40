#pragma once

#include <QIcon>

// The node pictures of the display tree, drawn here: a dark display for one not found online, a lit
// one for an online display, a folder for the root and the groups.
class DisplayTreeIcons final
{
public:
    static const QIcon &offline();
    static const QIcon &online();
    static const QIcon &group();
};
