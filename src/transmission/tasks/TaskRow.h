#pragma once

#include <QString>

// The columns a producer writes into one task row of TabTasklist.
struct TaskRow final
{
    int cmdId = 0;
    int displayId = 0;
    QString cmdStr;
    QString matter;
    QString displayName;
    QString gprsNumber;
    int cmd = 0;
    int programId = 0;
    // Who queued it (TL_Operator, TL_Desk); rows made by other means name nobody.
    QString operatorName{};
    QString desk{};
};
