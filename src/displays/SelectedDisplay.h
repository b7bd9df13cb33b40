#pragma once

#include <QString>

// A display a command addresses, as the display tree hands it over.
struct SelectedDisplay
{
    int id = 0;         // DI_ID
    QString name;       // DI_Name
    QString gprsNumber; // DI_IP
    int width = 0;
    int height = 0;
    bool online = false; // the tree shows it with the online picture
};
