#pragma once

#include "transmission/sending/SendEstimate.h"
#include "transmission/sending/TaskConflicts.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a send confirmation shows: the action, one line per display, the estimate of the frames
// and their delivery, and the waiting rows the action contradicts.
struct SendConfirmation final
{
    // Go queues beside the waiting rows; Replace deletes the contradicted ones first.
    enum class Answer { Cancel, Go, Replace };

    QString caption;
    QStringList lines;
    SendEstimate::Figures estimate;
    std::vector<TaskConflicts::Conflict> conflicts;

    static inline const QString kConflictHeading = QStringLiteral("以下等待中的任务与本次操作冲突：");
    static inline const QString kReplaceButton = QStringLiteral("替换等待任务");
};
