#pragma once

#include "common/FontMapping.h"
#include "transmission/protocol/ClockStripLayout.h"
#include "transmission/protocol/TaskParameters.h"

// A program task set up as the send threads set one up: program 4 from 2024-03-05 08:00:00 to
// 2024-12-31 23:59:59, clock strip 160 x 16 at y 112 with date 5, week 1 and time 4, page list
// 160 x 112 with one record (entry mode 3, step 5, stay 20) carrying the page data.
namespace SampleProgram {

inline TaskParameters parameters(const QByteArray &pageData)
{
    TaskParameters parameters;
    parameters.setProgramInfo(4, true, true, false, false, QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)),
                              QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    ClockArea clock;
    clock.y = 112;
    clock.width = 160;
    clock.height = 16;
    clock.dateFormat = 5;
    clock.weekFormat = 1;
    clock.timeFormat = 4;
    ClockStripLayout::place(clock, FontMapping::cellFont(12));
    parameters.setClockArea(clock);
    parameters.setPageArea({0, 0, 160, 112, 0});
    parameters.setPageData(pageData);
    parameters.addPageRecord(9, 3, 20, 5);
    return parameters;
}

} // namespace SampleProgram
