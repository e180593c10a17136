#include "core/directory/regionforest.h"

RegionForest RegionForest::of(const QList<RegionRow> &regions)
{
    const int n = int(regions.size());
    RegionForest forest;
    forest.parent.assign(std::size_t(n), kTop);
    forest.children.assign(std::size_t(n), {});

    QHash<QString, int> &rowById = forest.rowById;
    rowById.reserve(n);
    for (int r = 0; r < n; ++r)
        if (!rowById.contains(regions[r].id))
            rowById.insert(regions[r].id, r);
    for (int r = 0; r < n; ++r) {
        const auto it = rowById.constFind(regions[r].parentId);
        forest.parent[std::size_t(r)] = it == rowById.constEnd() ? kTop : *it;
    }

    // Break loops: walk each row's chain of parents; a chain that comes back
    // to a row already on it never reaches the top.
    std::vector<int> state(std::size_t(n), 0); // 0 unknown, 1 on the current walk, 2 reaches the top
    for (int r = 0; r < n; ++r) {
        std::vector<int> walk;
        int cur = r;
        while (cur != kTop && state[std::size_t(cur)] == 0) {
            state[std::size_t(cur)] = 1;
            walk.push_back(cur);
            cur = forest.parent[std::size_t(cur)];
        }
        if (cur != kTop && state[std::size_t(cur)] == 1) {
            // `cur` closes a loop; its first member in row order goes to the top.
            int first = cur;
            int x = forest.parent[std::size_t(cur)];
            while (x != cur) {
                first = std::min(first, x);
                x = forest.parent[std::size_t(x)];
            }
            forest.parent[std::size_t(first)] = kTop;
        }
        for (int w : walk)
            state[std::size_t(w)] = 2;
    }

    for (int r = 0; r < n; ++r) {
        const int p = forest.parent[std::size_t(r)];
        if (p == kTop)
            forest.topLevel.push_back(r);
        else
            forest.children[std::size_t(p)].push_back(r);
    }

    // Depths without recursion, so that a chain of any length costs no stack:
    // walk up to the first row whose depth is known, then fill in the walk.
    constexpr int kUnknown = -1;
    forest.depth.assign(std::size_t(n), kUnknown);
    std::vector<int> walk;
    for (int r = 0; r < n; ++r) {
        walk.clear();
        int cur = r;
        while (cur != kTop && forest.depth[std::size_t(cur)] == kUnknown) {
            walk.push_back(cur);
            cur = forest.parent[std::size_t(cur)];
        }
        int d = cur == kTop ? -1 : forest.depth[std::size_t(cur)];
        for (auto it = walk.rbegin(); it != walk.rend(); ++it)
            forest.depth[std::size_t(*it)] = ++d;
        forest.maxDepth = std::max(forest.maxDepth, d);
    }
    return forest;
}

QStringList RegionForest::namesTo(const QList<RegionRow> &regions, const QString &id) const
{
    QStringList names;
    for (int row = rowOf(id); row != kTop; row = parent[std::size_t(row)])
        names.prepend(regions[row].name);
    return names;
}
