#pragma once

#include <QObject>

#include <functional>

class DisplayTree;
struct DisplayImportReport;

// "导入显示屏": asks for a display list (CSV or .xlsx) and adds it to the register all or nothing.
// Every bad row goes to the log view with its line number, the first of them also into the error
// box; after an import the tree is rebuilt and the online refresh gives the new displays their
// pictures. A file that cannot be read ends the command as an AppError, for its guard to show.
class DisplayImportCommand final : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void(const QString &)> showStatus; // the status bar's message panel
        std::function<void()> refreshOnline;             // asks the gateway which displays are online
    };

    explicit DisplayImportCommand(DisplayTree *tree);

    Hooks &hooks() { return m_hooks; }

    void mu_importdisplaysClick();

    // Bad rows shown in the error box; the log view has them all.
    static constexpr int kRowsShown = 20;

private:
    void reportBadRows(const DisplayImportReport &report) const;
    void reportImported(const DisplayImportReport &report, const QString &path) const;

    DisplayTree *m_tree;
    Hooks m_hooks;
};
