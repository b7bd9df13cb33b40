#pragma once

#include <QString>

#include <functional>

// The main-window services the online and receive-result refreshes use.
struct RefreshServices final
{
    std::function<void(const QString &line)> addLogLine;
    std::function<void(const QString &line)> queueLogLine;
    std::function<void(int panel, const QString &text)> setStatusPanel;
    std::function<void()> processEvents;
    std::function<void()> refreshTaskGrid;
    // The main window's busy flag, shared with its other list commands and its online timer.
    std::function<bool()> isBusy;
    std::function<void(bool busy)> setBusy;
};
