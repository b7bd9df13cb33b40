#pragma once

#include <QStringList>

// The small register a first run of the console starts with, so that it can send at once: the
// group 演示分组 with one display for each number the gateway simulator reports online with --demo,
// and the program 演示节目 made from the bundled picture, linked to all of them. The displays'
// remarks say they are demo data; the group's and the program's names do (they have no remark).
class DemoRegister final
{
public:
    static const QString kGroupName;
    static const QString kProgramName;
    static const QString kRemark;

    // Whether the environment lets it be filled: MARQUEELINK_DEMO=0 turns it off.
    static bool wanted();
    // Fills it into the configured local database, which holds no display, group or program yet;
    // throws AppError otherwise, or when the program cannot be saved.
    static void fill();

private:
    static QList<int> addDisplays();
    static void addProgram(const QList<int> &displayIds);
};
