#pragma once

#include <QString>

// A display node of the display tree as the online window lists it: its caption and whether the
// tree shows it with the online picture.
struct OnlineDisplay
{
    QString caption;
    bool online = false;
};
