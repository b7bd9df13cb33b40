#pragma once

#include "programs/views/AllProgramsGrid.h"
#include "programs/views/PlayListOffer.h"
#include "programs/views/ProgramCommands.h"
#include "programs/views/ProgramDisplaysGrid.h"
#include "programs/views/ProgramOrderMover.h"
#include "programs/views/ProgramViewHooks.h"

#include <QObject>
#include <QStringList>

class QAction;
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

    // popmu_proglist_all and popmu_selectprogramled, the window's menus for the two grids. Their items
    // ("popmu_all_moveup", "popmu_all_movedown", "popmu_all_xls") are wired by whoever assembles the window.
    QMenu *programListMenu() const { return m_programListMenu; }
    QMenu *programDisplaysMenu() const { return m_programDisplaysMenu; }
    // An item of the all-programs menu by objectName; nullptr for an unknown name.
    QAction *menuItem(const QString &name) const;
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
    // The same for the current row when it moves or the lower page changes, telling no failure in a box.
    void followCurrentRow();
    // Double click on the all-programs grid: edit the program, while the commands are enabled.
    void programListDoubleClick();

private:
    void showLowerPage(bool tellFailure);
    static void addMenuItem(QMenu *menu, const QString &name, const QString &caption);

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
