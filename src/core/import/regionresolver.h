#pragma once

#include "core/directory/regionforest.h"
#include "core/directory/regionrules.h"
#include "core/import/regionmatch.h"

#include <QHash>
#include <QList>

// Finds the region a file names, in the tree as the program shows it
// (RegionForest: a region whose parent key matches no region is at the top).
//
// The text is a RegionPath ("湖北省/武汉市/江夏区"). Its first name is looked
// for among the top-level regions, and when none has it, among all regions;
// each further name among the children of the regions reached so far. So a
// full path finds its region, a plain name finds the one region of that name
// anywhere, and a shorter path ("武汉市/江夏区") works when it is enough to
// tell. Names are compared as written; when no region has the exact name,
// blanks around the names are ignored ("湖北省 / 武汉市").
class RegionResolver {
public:
    explicit RegionResolver(const QList<RegionRow> &regions);

    RegionMatch resolve(const QString &text) const;
    const QList<RegionRow> &rows() const { return m_regions; }

    // The region's path from the top, joined as RegionPath does (what the
    // export writes); empty for an unknown key.
    QString pathOf(const QString &regionId) const;
    bool contains(const QString &regionId) const { return m_forest.rowOf(regionId) != RegionForest::kTop; }
    // The region's name; empty for an unknown key.
    QString nameOf(const QString &regionId) const;

private:
    QList<RegionRow> m_regions;
    RegionForest m_forest;
    QHash<QString, QList<int>> m_rowsByTrimmedName;
};
