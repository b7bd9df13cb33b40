#include "ConfirmationPrint.h"

namespace ConfirmationPrint {

void print(QTextStream &out, const SendConfirmation &confirmation)
{
    for (const QString &line : confirmation.lines)
        out << confirmation.caption << QLatin1Char('\t') << line << Qt::endl;
    for (const QString &line : TaskConflicts::lines(confirmation.conflicts))
        out << QStringLiteral("冲突") << QLatin1Char('\t') << line << Qt::endl;
    out << QStringLiteral("预计") << QLatin1Char('\t') << SendEstimate::text(confirmation.estimate) << Qt::endl;
}

} // namespace ConfirmationPrint
