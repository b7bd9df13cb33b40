/*
 * Splits a command's rows into those that go out and those kept out by an equal row. The
 * constructor reads every task-list row with the same command code and caption once, keyed by
 * display and program with its SubmitState. add() files each candidate row's frame on one side or
 * the other. confirmation() estimates the plain send and the send with the kept-out rows added.
 */
#include "transmission/sending/SendPlan.h"

#include "data/SqlStatement.h"

SendPlan::SendPlan(const QSqlDatabase &db, int cmd, const QString &cmdStr)
{
    SqlStatement rows(db,
                      QStringLiteral("SELECT DI_ID,PI_ID,SubmitState FROM TabTasklist WHERE PI_CMD=? AND PI_CMDSTR=?"));
    rows.bind(cmd).bind(cmdStr).exec();
    while (rows.next()) {
        // emplace keeps the first state read when two rows share a display and program. The
        // display set lets refusesAny answer without scanning the map.
        m_equalRows.emplace(std::pair{rows.value(0).toInt(), rows.value(1).toInt()}, rows.value(2).toString());
        m_equalRowDisplays.insert(rows.value(0).toInt());
    }
}

bool SendPlan::refuses(int displayId, int programId) const
{
    // A command row has program 0, so it matches only an equal command row of the display.
    return m_equalRows.count({displayId, programId}) > 0;
}

bool SendPlan::refusesAny(int displayId) const
{
    return m_equalRowDisplays.count(displayId) > 0;
}

void SendPlan::add(const DisplaySelection::Display &display, int programId, const QString &matter,
                   const SendEstimate::Frame &frame)
{
    if (!refuses(display.id, programId)) {
        m_frames.push_back(frame);
        return;
    }
    // A kept-out frame is still stored, so the re-arm estimate can count it.
    m_refusedFrames.push_back(frame);
    // at() cannot fail here, since refuses just found the key.
    m_existing.push_back({display.name, matter, m_equalRows.at({display.id, programId})});
}

SendConfirmation SendPlan::confirmation(const QString &caption, const QStringList &lines,
                                        const SendEstimate::Pacing &pacing,
                                        std::vector<TaskConflicts::Conflict> conflicts,
                                        const QString &emptyReason) const
{
    SendConfirmation confirmation(caption, lines, SendEstimate::of(m_frames, pacing), std::move(conflicts));
    confirmation.existing = m_existing;
    // The re-arm estimate covers the queued frames plus the kept-out ones, so both estimates can
    // be offered at once.
    std::vector<SendEstimate::Frame> all = m_frames;
    all.insert(all.end(), m_refusedFrames.begin(), m_refusedFrames.end());
    confirmation.rearmEstimate = SendEstimate::of(all, pacing);
    confirmation.emptyReason = emptyReason;
    return confirmation;
}
