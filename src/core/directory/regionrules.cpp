/*
 * Judges a planned save against the forest of the current rows: first the chosen parent, then the
 * names beside it.
 */
#include "core/directory/regionrules.h"

#include "core/directory/regionforest.h"

RegionChangeProblem checkRegionChange(const QList<RegionRow> &regions, const QString &regionId,
                                      const QString &parentId, const QString &name)
{
    const RegionForest forest = RegionForest::of(regions);
    const int self = forest.rowOf(regionId);
    const int parent = forest.rowOf(parentId);

    if (self != RegionForest::kTop) {
        // The climb ends, because RegionForest::of() has broken loops of parents.
        for (int p = parent; p != RegionForest::kTop; p = forest.parent[std::size_t(p)])
            if (p == self)
                return RegionChangeProblem::ParentInsideRegion;
    }
    const std::vector<int> &siblings =
        parent == RegionForest::kTop ? forest.topLevel : forest.children[std::size_t(parent)];
    // Skipping self lets a region keep its own name; a new one is kTop, which equals no row.
    for (int s : siblings)
        if (s != self && regions[s].name == name)
            return RegionChangeProblem::NameTakenBySibling;
    return RegionChangeProblem::None;
}
