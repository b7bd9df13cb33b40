#pragma once

#include <QDate>

// A range of whole days, both ends included.
struct DateRange
{
    QDate from;
    QDate to;

    bool operator==(const DateRange &) const = default;
};
