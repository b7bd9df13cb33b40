#pragma once

#include <QByteArray>

// QHeaderView::restoreState trusts the indices and counts in a header state: a damaged layout file
// naming a section index in the billions makes it ask for gigabytes. A state is handed to it only
// after this check against the grid it is meant for: every index names one of the grid's columns,
// no list holds more entries than the grid has columns, and the sections add up to the columns.
namespace HeaderStateCheck {

bool fits(const QByteArray &state, int columns);

} // namespace HeaderStateCheck
