#pragma once

class AllProgramsGrid;
class PlayListOffer;
class QString;

// The order moves of the all-programs grid: swap a program's play order with its neighbour's,
// as many times as the operator asks, keeping it highlighted, then offer the play-list update.
class ProgramOrderMover final
{
public:
    enum class Direction { Up, Down };

    ProgramOrderMover(AllProgramsGrid &programs, PlayListOffer &offer);

    // popmu_all_moveup / popmu_all_movedown; throws AppError for a count that is not a whole
    // number and DbError when a statement fails.
    void move(Direction direction);

    // The entered move count; 0 when the prompt was cancelled or left empty.
    static int AskMoveCount();
    // Swaps the current row's play order with the row above or below, in the database and in
    // the grid; the neighbour becomes the current row. Nothing happens at the edge.
    void SwapPlayOrder(Direction direction);
    // Makes the first row at or below the current one whose PI_ID is the id the current row.
    void SelectProgramRow(const QString &programId);

private:
    AllProgramsGrid &m_programs;
    PlayListOffer &m_offer;
};
