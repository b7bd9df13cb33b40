#pragma once

#include <QString>
#include <QTime>

// Whether a display is meant to be on at a time of day by its schedule string (DI_OnTime): inside
// one of its used slots, a slot whose off time comes before its on time running over midnight. A
// schedule without a used slot, or one that cannot be read, keeps the display on all day.
bool InsideOnTime(const QString &schedule, const QTime &time);
