#pragma once

#include "transmission/sending/SendEstimate.h"
#include "transmission/sending/TaskConflicts.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a send confirmation shows: the action, one line per display, the estimate of the frames
// that really go out, the waiting rows the action contradicts, and the rows an equal row already in
// the task list keeps out, with the estimate should the operator send those again.
struct SendConfirmation final
{
    // Go queues beside the waiting rows; Replace deletes the contradicted ones first.
    enum class Answer { Cancel, Go, Replace };

    // The operator's answer, and whether the rows kept out by equal rows are sent again by
    // re-arming those rows.
    struct Reply
    {
        Reply(Answer answer = Answer::Cancel, bool rearm = false)
            : answer(answer)
            , rearm(rearm)
        {
        }
        Answer answer;
        bool rearm;
    };

    // A row the command cannot queue: the display already has an equal row, in this state.
    struct Existing
    {
        QString displayName;
        QString matter;
        QString submitState;
    };

    SendConfirmation(QString caption, QStringList lines, SendEstimate::Figures estimate,
                     std::vector<TaskConflicts::Conflict> conflicts = {})
        : caption(std::move(caption))
        , lines(std::move(lines))
        , estimate(estimate)
        , conflicts(std::move(conflicts))
    {
    }

    // The figures of what goes out, with or without the existing rows sent again.
    const SendEstimate::Figures &figures(bool rearm) const { return rearm ? rearmEstimate : estimate; }
    // "没有要发送的内容：" and why, when nothing goes out; empty otherwise.
    QString nothingToSend(bool rearm) const;
    // "名称：「事项」已提交" (or "等待发送") for each existing row.
    QStringList existingLines() const;

    QString caption;
    QStringList lines;
    SendEstimate::Figures estimate;
    std::vector<TaskConflicts::Conflict> conflicts;
    std::vector<Existing> existing{};
    SendEstimate::Figures rearmEstimate{};
    // Why the command has nothing to send apart from the existing rows (no display selected, none
    // online, nothing pending).
    QString emptyReason{};

    static inline const QString kConflictHeading = QStringLiteral("以下等待中的任务与本次操作冲突：");
    static inline const QString kReplaceButton = QStringLiteral("替换等待任务");
    static inline const QString kExistingHeading = QStringLiteral("以下显示屏已有相同的任务，本次不会发送：");
    static inline const QString kRearmBox = QStringLiteral("重新发送这些已存在的任务");
    static inline const QString kNothingToSend = QStringLiteral("没有要发送的内容：");
    static inline const QString kAllExisting = QStringLiteral("所选显示屏均已有相同的任务");
};
