#pragma once

#include "transmission/protocol/TaskParameters.h"

#include <QString>

#include <vector>

// The on/off pairs of a display's 36-character schedule string "hh:mm-hh:mm," x 3; a slot holding
// "99:99" is unused. A string too short or a time that is not a time of day raises AppError.
std::vector<TimePair> ScheduleTimePairs(const QString &schedule);
