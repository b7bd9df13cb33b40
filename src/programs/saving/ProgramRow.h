#pragma once

#include <QString>

// The values of one Tab_ProgramInfo row that a save writes, apart from the program id.
struct ProgramRow final
{
    QString name;
    int width = 0;
    int height = 0;
    int enterModel = 1;
    int step = 0;
    int stayTime = 16;
    int number = 0;
    int lineSpace = 0;
    QString startDate;
    QString startTime;
    QString endDate;
    QString endTime;
    QString isSend;
};
