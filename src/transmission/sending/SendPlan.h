#pragma once

#include "transmission/tasks/DisplaySelection.h"
#include "transmission/sending/SendConfirmation.h"
#include "transmission/sending/SendEstimate.h"

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <set>
#include <utility>
#include <vector>

// What one command really puts on the air: the frames of the rows it queues, apart from the rows
// an equal row already in the task list keeps out, whatever that row's state.
class SendPlan final
{
public:
    // The rows of the command's code and caption are read once.
    SendPlan(const QSqlDatabase &db, int cmd, const QString &cmdStr);

    // The display holds an equal row of the program (0 for a command).
    bool refuses(int displayId, int programId) const;
    // The display holds an equal row of any program.
    bool refusesAny(int displayId) const;
    // Why a command has nothing to send.
    static inline const QString kNoDisplaySelected = QStringLiteral("没有选中的显示屏");
    static inline const QString kNoDisplayOnline = QStringLiteral("所选显示屏均不在线");
    static inline const QString kNoProgramPending = QStringLiteral("所选在线显示屏的节目均已提交，没有待发送的节目");

    // One row the command would queue, with its frame.
    void add(const DisplaySelection::Display &display, int programId, const QString &matter,
             const SendEstimate::Frame &frame);

    // The confirmation of the plan: what goes out, what is kept out, and the figures with those
    // rows sent again.
    SendConfirmation confirmation(const QString &caption, const QStringList &lines, const SendEstimate::Pacing &pacing,
                                  std::vector<TaskConflicts::Conflict> conflicts, const QString &emptyReason) const;

private:
    // The SubmitState of each equal row by display and program.
    std::map<std::pair<int, int>, QString> m_equalRows;
    std::set<int> m_equalRowDisplays;
    std::vector<SendEstimate::Frame> m_frames;
    std::vector<SendEstimate::Frame> m_refusedFrames;
    std::vector<SendConfirmation::Existing> m_existing;
};
