#pragma once

#include <QString>

// One Tab_DisplayInfo row as the editor and the tree see it; the columns the system always writes
// with fixed values are left to DisplayStore.
struct DisplayRecord
{
    int id = 0;
    int groupId = 0;      // GI_ID; any value naming no group means "in no group"
    QString name;         // DI_Name
    QString gprsNumber;   // DI_IP, the 11-character address the gateway knows the display by
    int width = 160;      // DI_Width
    int height = 128;     // DI_Height
    int brightness = 1;   // DI_IsNet, 0..15
    QString schedule;     // DI_OnTime, three "hh:mm-hh:mm," slots
    QString installPlace; // DI_OffTime
    QString mobileNumber; // DI_ComTrueIP
    QString remark;       // DI_Company
};
