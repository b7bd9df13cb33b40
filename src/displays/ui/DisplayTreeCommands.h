#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class DisplayTree;
class TfrmGroup;

// What the main window does with the display tree: add, edit and delete a display, and the group
// dialog. What lies outside the tree reaches it through hooks; a hook not set does nothing. A database
// error ends a command as an AppError, for the guard of the entry point that ran it to show.
class DisplayTreeCommands final : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void(const QString &)> showStatus; // the status bar's message panel
        std::function<void()> refreshOnline;             // asks the gateway which displays are online
        std::function<void()> sendSchedule;              // queues the on/off schedule for the selected displays
        std::function<bool()> editingEnabled;            // the display commands are enabled (logged in)
    };

    explicit DisplayTreeCommands(DisplayTree *tree);

    Hooks &hooks() { return m_hooks; }

    void TBAddDisplayClick();
    void TBEditDisplayClick();
    void SMenuDelDisplayClick();
    void SMenuGroupClick();

private:
    bool editingEnabled() const;
    void offerScheduleSend(int scheduleChange, const QString &gprsNumber);
    bool confirmed(const QString &question) const;
    void showStatus(const QString &text) const;
    void refreshOnline() const;
    void sendSchedule() const;

    DisplayTree *m_tree;
    QPointer<TfrmGroup> m_groupDialog;
    Hooks m_hooks;
};
