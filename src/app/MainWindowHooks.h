#pragma once

#include <functional>

// The steps of the console's start that other subsystems own; an empty hook is skipped.
struct MainWindowHooks
{
    std::function<void()> buildDisplayTree;    // the display tree of the left pane
    std::function<void()> refreshTaskList;     // at start and shortly after send results were stored
    std::function<void()> fillAllProgramsGrid; // the all-programs grid
    std::function<void()> refreshOnline;       // the one automatic online refresh about 10 s after start
    std::function<void()> sendWaitingTasks;    // at the first login: rows an earlier run left waiting
    std::function<void()> followOtherDesks;    // at the end of the start: hear other desks' changes
};
