#pragma once

#include "core/directory/regionrules.h"

#include <QHash>
#include <QStringList>

#include <vector>

// The shape of the region tree, worked out from the rows' keys alone: a row
// goes under the row whose `id` equals its `parentId`; a row whose `parentId`
// matches no row's `id` is a top-level row. Rows caught in a loop of parents (a region
// moved under its own descendant) would hang nowhere; the first of each loop,
// in row order, is shown at the top level so that no region disappears.
// Siblings keep the rows' order.
struct RegionForest {
    static constexpr int kTop = -1;

    std::vector<int> parent;                // per row: parent row, or kTop
    std::vector<std::vector<int>> children; // per row: child rows in row order
    std::vector<int> topLevel;              // top-level rows in row order
    std::vector<int> depth;                 // per row: 0 at the top level
    int maxDepth = -1;                      // -1 when there are no rows
    QHash<QString, int> rowById;            // the first row of each key

    static RegionForest of(const QList<RegionRow> &regions);

    int level(int row) const { return depth[std::size_t(row)]; }
    // The first row with that key; kTop for none, and for the empty key.
    int rowOf(const QString &id) const { return id.isEmpty() ? kTop : rowById.value(id, kTop); }
    // The names of the regions on the way from the top of the tree down to
    // the one with key `id`, itself last; none for an unknown key. `regions`
    // are the rows the forest was made of.
    QStringList namesTo(const QList<RegionRow> &regions, const QString &id) const;
};
