#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the program editor is opened with for a new or an existing program.
struct ProgramEditRequest
{
    bool newProgram = true;
    int programId = 0;
    int width = 0;
    int height = 0;
    QString name;               // existing programs only, trimmed
    QStringList linkedDisplays; // DI_ID texts, existing programs only
};

// The services of other parts of the main window that the program views call. Unset hooks do
// nothing, so each can be attached when its part exists.
struct ProgramViewHooks
{
    // Whether the program commands are enabled (they are not while logged out).
    std::function<bool()> commandsEnabled;
    // Index of the page shown in the lower page control: 0 send log, 1 preview, 2 linked displays.
    std::function<int()> lowerPageIndex;
    // Shows the program's stored picture in the preview.
    // The program's stored page and screen under the list; tellFailure: a page that cannot be shown
    // is told in a box (a click) rather than in the status bar (the selection moving).
    std::function<void(int programId, bool tellFailure)> showPreview;
    // The play-list update command for the selected displays.
    std::function<void()> updatePlayList;
    // Opens the program editor modally and returns when it has closed.
    std::function<void(const ProgramEditRequest &request)> openEditor;
    // Writes one operation-log row.
    std::function<void(const QString &subject, const QString &operation)> writeUserLog;
    // Status panel 4.
    std::function<void(const QString &text)> showStatus;
};
