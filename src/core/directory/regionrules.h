#pragma once

#include <QList>
#include <QString>

// One region as stored: its key, its parent's key and its name.
struct RegionRow {
    QString id;
    QString parentId;
    QString name;
};

// What stops a region from being saved where the user put it, judged on the
// tree as the program shows it (a parent key that matches no region puts a
// region at the top level).
enum class RegionChangeProblem {
    None,
    // Another region under the same parent has that name.
    NameTakenBySibling,
    // The chosen parent is the region itself or lies under it, which would
    // cut the region and its subtree off the tree.
    ParentInsideRegion,
};

// `regionId` is empty for a new region; `parentId` is the chosen parent's
// key, empty for none.
RegionChangeProblem checkRegionChange(const QList<RegionRow> &regions, const QString &regionId,
                                      const QString &parentId, const QString &name);
