/*
 * Writes a send confirmation as tab-separated lines, each flushed with Qt::endl, in a fixed order:
 * per-display lines, conflicts, existing tasks, the estimate, and a resend estimate only when some
 * tasks already exist.
 */
#include "ConfirmationPrint.h"

namespace ConfirmationPrint {

void print(QTextStream &out, const SendConfirmation &confirmation)
{
    for (const QString &line : confirmation.lines)
        out << confirmation.caption << QLatin1Char('\t') << line << Qt::endl;
    for (const QString &line : TaskConflicts::lines(confirmation.conflicts))
        out << QStringLiteral("冲突") << QLatin1Char('\t') << line << Qt::endl;
    for (const QString &line : confirmation.existingLines())
        out << QStringLiteral("已存在") << QLatin1Char('\t') << line << Qt::endl;
    // When nothingToSend returns a reason, it replaces the figures on the 预计 line.
    const QString nothing = confirmation.nothingToSend(false);
    out << QStringLiteral("预计") << QLatin1Char('\t')
        << (nothing.isEmpty() ? SendEstimate::text(confirmation.estimate) : nothing) << Qt::endl;
    if (!confirmation.existing.empty())
        out << QStringLiteral("重新发送") << QLatin1Char('\t') << SendEstimate::text(confirmation.rearmEstimate)
            << Qt::endl;
}

} // namespace ConfirmationPrint
