/*
 * Derives the empty-send message and the existing-row lines from the confirmation's stored
 * figures, rows and reason.
 */
#include "transmission/sending/SendConfirmation.h"

#include "transmission/tasks/TaskWords.h"

QString SendConfirmation::nothingToSend(bool rearm) const
{
    if (figures(rearm).frames > 0)
        return {};
    // Existing rows explain an empty send only when they are not re-armed. With rearm set and
    // still no frames, the general reason is shown.
    if (!rearm && !existing.empty())
        return kNothingToSend + kAllExisting;
    return kNothingToSend + emptyReason;
}

QStringList SendConfirmation::existingLines() const
{
    QStringList lines;
    // A row never submitted reads as waiting; any other state is shown as stored.
    for (const Existing &row : existing)
        lines << QStringLiteral("%1：「%2」%3")
                     .arg(row.displayName, row.matter,
                          row.submitState == TaskWords::kNotSubmitted ? QStringLiteral("等待发送") : row.submitState);
    return lines;
}
