#pragma once

#include <QDate>
#include <QDateTime>

// "Now" and "today" for the whole system; tests fix them to the moment they need.
namespace Clock {

QDateTime now();
QDate today();

// Fixes now() to the given moment; an invalid QDateTime returns to the system clock.
void setFixedNow(const QDateTime &moment);

} // namespace Clock
