#pragma once

#include <QPoint>

// The clock strip of a program: where it is, its formats and the element positions within it.
struct ClockArea final
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int dateFormat = 0;
    int dateByte = 1;
    int weekFormat = 0;
    int weekByte = 1;
    int timeFormat = 0;
    int timeByte = 1;
    int colour = 0;
    QPoint datePosition;
    QPoint weekPosition;
    QPoint timePosition;
};
