#pragma once

#include <QByteArray>

// QHeaderView::restoreState trusts the indices and counts in a header state: a damaged layout file
// naming a section index in the billions makes it ask for gigabytes, others make it crash. A state
// is handed to it only after this check against the horizontal header of the grid it is meant for:
// a known sort order, every index naming one of the grid's columns, both orders empty or naming
// every column, and sections standing for every column exactly.
namespace HeaderStateCheck {

bool fits(const QByteArray &state, int columns);

} // namespace HeaderStateCheck
