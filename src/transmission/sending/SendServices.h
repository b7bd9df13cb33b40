#pragma once

#include "programs/DisplayData.h"

#include <QString>

#include <functional>

// What a send thread is given by the main window: where its status lines go (from the thread,
// so the receiver must be thread-safe), the page data of a program (called under the bitmap lock),
// and a notice after a batch of results was saved (the task list then refreshes shortly after).
struct SendServices final
{
    std::function<void(const QString &line)> status;
    std::function<DisplayData(int programId, int width, int height)> pageData;
    std::function<void()> resultsSaved;
};
