#include "browsers/sendlog/DateFieldCheck.h"

#include <QDate>

namespace {

// The label as the operator reads it: without the accelerator marker and the closing colon.
QString shownLabel(QString label)
{
    label.remove(QLatin1Char('&'));
    while (label.endsWith(QStringLiteral("：")) || label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

} // namespace

namespace DateFieldCheck {

std::optional<QString> problem(const QString &label, const QString &text)
{
    if (QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
        return std::nullopt;
    return shownLabel(label) + QStringLiteral("：不允许为空！");
}

QString caption()
{
    return QStringLiteral("提示");
}

} // namespace DateFieldCheck
