#pragma once

#include <QTime>

// A timed brightness change of the brightness packet; a level outside 0..15 marks an unused group.
struct BrightnessStep final
{
    QTime at;
    int level = -1;
};
