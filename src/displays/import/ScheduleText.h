#pragma once

#include <QString>

#include <optional>

// An on/off schedule written in a cell as the editor's time boxes show it: up to three slots
// "hh:mm-hh:mm" separated by commas (a trailing comma allowed), an hour of one digit standing for
// one with a leading zero, as the box's optional first digit does. A slot left empty is blank.
namespace ScheduleText {

// The stored 36-character form, slots not given taking the editor's defaults; absent when a slot
// is not of that form or more than three are given.
std::optional<QString> parse(const QString &text);

} // namespace ScheduleText
