#pragma once

#include <QString>

// What the result statements and lines of one submitted task row name.
struct SubmittedTask final
{
    int rid = 0;
    int cmdId = 0;
    int displayId = 0;
    QString displayName;
    int programId = 0;
    int programNumber = 0; // PI_Single of a program task
    QString matter;        // the program's name for a program task
    QString cmdStr;
};
