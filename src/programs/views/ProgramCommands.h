#pragma once

#include "programs/views/ProgramViewHooks.h"

class AllProgramsGrid;
class PlayListOffer;
class ProgramDisplaysGrid;
class ProgramTree;

// The main window's program commands: add and edit through the program editor, move to the
// recycle bin, and the three clearing commands that delete programs outright.
class ProgramCommands final
{
public:
    ProgramCommands(AllProgramsGrid &programs, ProgramDisplaysGrid &displays, ProgramTree &tree, PlayListOffer &offer,
                    const ProgramViewHooks &hooks);

    void TBAddProgramClick();
    void TBEditProgramClick();
    void TBDelProgramClick();
    void mu_program_delallClick();
    void pop_program_deleClick();
    void pop_program_delete_groupClick();

private:
    // Deletes the display's links and every program left without a link; reports in the status bar.
    void deleteProgramsOfDisplay(int displayId);
    void status(const QString &text) const;
    void userLog(const QString &subject, const QString &operation) const;

    AllProgramsGrid &m_programs;
    ProgramDisplaysGrid &m_displays;
    ProgramTree &m_tree;
    PlayListOffer &m_offer;
    const ProgramViewHooks &m_hooks;
};
