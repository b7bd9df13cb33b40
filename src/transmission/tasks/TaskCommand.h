#pragma once

#include <QString>

#include <vector>

// One command of the task set: its code, its caption (PI_CMDSTR and PI_Matter), the handler that
// produces it and the controls bound to that handler.
struct TaskCommand final
{
    enum Code {
        FirmwareUpgrade = 223,
        Reset = 240,
        LoadParams = 241,
        Brightness = 242,
        TimeSync = 243,
        PlayList = 244,
        Schedule = 247,
        Power = 248,
        Program = 250,
        DeletePrograms = 251,
        TimeAreaFont = 252,
    };

    int code;
    QString caption;
    QString handler;
    std::vector<QString> controls;

    // The commands produced for the selected displays by one routine (not 223 nor 250).
    static const std::vector<TaskCommand> &selectedDisplayCommands();
    static const TaskCommand &firmwareUpgrade();
    static const TaskCommand &sendProgram();
};
