/*
 * Turns a stored point in time back into a QDateTime, whatever type the driver returns.
 */
#include "common/TextFormat.h"

namespace TextFormat {

QDateTime parseDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // The forms are tried longest first. Text matching none of them falls through to ISO 8601, and
    // text that is unreadable in every form gives an invalid QDateTime.
    for (const char *form : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd", "hh:mm:ss"}) {
        const QDateTime t = QDateTime::fromString(text, QString::fromLatin1(form));
        if (t.isValid())
            return t;
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace TextFormat
