#pragma once

#include "programs/views/AllProgramsGrid.h"
#include "programs/views/PlayListOffer.h"
#include "programs/views/ProgramCommands.h"
#include "programs/views/ProgramDisplaysGrid.h"
#include "programs/views/ProgramOrderMover.h"
#include "programs/views/ProgramViewHooks.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;
class ProgramTree;

// The program side of the main window: the all-programs and linked-displays grids with their
// menus, clicks and order moves, and the program commands, wired to the tree and the hooks.
class ProgramViews final : public QObject
{
    Q_OBJECT

public:
    ProgramViews(ProgramTree &tree, ProgramViewHooks hooks, QWidget *gridParent = nullptr);

    AllProgramsGrid &allPrograms() { return m_allPrograms; }
    ProgramDisplaysGrid &programDisplays() { return m_programDisplays; }
    ProgramCommands &commands() { return m_commands; }
    ProgramOrderMover &orderMover() { return m_mover; }
    PlayListOffer &playListOffer() { return m_offer; }

    // popmu_proglist_all and popmu_selectprogramled, the window's menus for the two grids.
    QMenu *programListMenu() const { return m_programListMenu; }
    QMenu *programDisplaysMenu() const { return m_programDisplaysMenu; }
    // Extends each grid's own menu with the window's menu for it.
    void extendGridMenus();
    // Loads both grids' layout files; the messages for those that could not be used.
    QStringList loadLayouts();

    void ReloadAllProgramsGrid() { m_allPrograms.reload(); }
    void LoadProgramDisplaysGrid(int programId) { m_programDisplays.load(programId); }
    void OfferPlayListUpdate(bool checkOnlineDisplaysFirst) { m_offer.offer(checkOnlineDisplaysFirst); }
    // Unchecks every display, then checks the online displays named like one linked with the program.
    void CheckOnlineDisplaysOfProgram(int programId);

    // grd_proglist_allCellClick: preview or linked displays of the clicked program, by lower page.
    void grd_proglist_allCellClick();
    // Double click on the all-programs grid: edit the program, while the commands are enabled.
    void programListDoubleClick();

    // Runs an operator command; an error is shown in the error box and ends only that command.
    static void runCommand(const std::function<void()> &command);

private:
    void addMenuAction(QMenu *menu, const QString &name, const QString &caption, const std::function<void()> &handler);

    ProgramTree &m_tree;
    ProgramViewHooks m_hooks;
    AllProgramsGrid m_allPrograms;
    ProgramDisplaysGrid m_programDisplays;
    PlayListOffer m_offer;
    ProgramOrderMover m_mover;
    ProgramCommands m_commands;
    QMenu *m_programListMenu;
    QMenu *m_programDisplaysMenu;
};
