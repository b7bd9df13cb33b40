#pragma once

#include <QString>

#include <optional>

// The check of a date field holding a date as text "yyyy-MM-dd": what to tell the operator when
// the field is empty or holds no valid date.
namespace DateFieldCheck {

// The message for the field's label ("从(&B)："), or none when the text is a valid date.
std::optional<QString> problem(const QString &label, const QString &text);
// The message box caption of that message.
QString caption();

} // namespace DateFieldCheck
