#pragma once

#include <QTime>

// One slot of the timed on/off schedule.
struct TimePair final
{
    QTime on;
    QTime off;
};
