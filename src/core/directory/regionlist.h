#pragma once

#include "core/database/listrequest.h"
#include "core/directory/regionrules.h"

class RowSet;

// Every region of the directory, as the region tree shows it.
namespace RegionList {

ListRequest everyRegion();
// The rows of that list, in row order; a list without one of the columns
// reads it as empty.
QList<RegionRow> regions(const RowSet &rows);

} // namespace RegionList
