/*
 * Presents a flat list of regions as a one-column tree. Each index carries, as its internal id,
 * the row of its region in m_regions; m_forest links those rows to parents and children, and
 * m_position gives each row's place among its siblings. The three are only valid together, so
 * setRegions rebuilds them all inside one model reset.
 */
#include "gui/main/regiontreemodel.h"

#include "gui/showntext.h"

void RegionTreeModel::setRegions(QList<RegionRow> regions)
{
    beginResetModel();
    m_regions = std::move(regions);
    m_forest = RegionForest::of(m_regions);
    // Inverts the sibling lists: if a region's children are rows 4 and 7, then m_position[4]
    // becomes 0 and m_position[7] becomes 1. parent() can then build an index without searching
    // the siblings.
    m_position.assign(std::size_t(m_regions.size()), 0);
    for (std::size_t i = 0; i < m_forest.topLevel.size(); ++i)
        m_position[std::size_t(m_forest.topLevel[i])] = int(i);
    for (const auto &kids : m_forest.children)
        for (std::size_t i = 0; i < kids.size(); ++i)
            m_position[std::size_t(kids[i])] = int(i);
    endResetModel();
}

// Gives -1 for an invalid index, so a caller that uses the result as a subscript must check the
// index first.
int RegionTreeModel::regionRow(const QModelIndex &index)
{
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex RegionTreeModel::nodeIndex(int row) const
{
    // The first argument is the place among siblings, the last the row in m_regions; swapping them
    // would give an index to another node.
    return createIndex(m_position[std::size_t(row)], 0, quintptr(row));
}

QModelIndex RegionTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // With children 4 and 7 under the parent, asking for row 1 gives an index whose internal id is
    // 7.
    const std::vector<int> &siblings = parent.isValid() ? m_forest.children[std::size_t(regionRow(parent))]
                                                        : m_forest.topLevel;
    if (row >= int(siblings.size()))
        return {};
    return createIndex(row, 0, quintptr(siblings[std::size_t(row)]));
}

QModelIndex RegionTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const int p = m_forest.parent[std::size_t(regionRow(child))];
    return p == RegionForest::kTop ? QModelIndex() : nodeIndex(p);
}

int RegionTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_forest.topLevel.size());
    // By Qt's convention only the first column has children.
    if (parent.column() != 0)
        return 0;
    return int(m_forest.children[std::size_t(regionRow(parent))].size());
}

int RegionTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant RegionTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString &name = m_regions.at(regionRow(index)).name;
    if (role == Qt::DisplayRole)
        return ShownText::bounded(name);
    if (role == Qt::ToolTipRole)
        return ShownText::plainToolTip(name);
    return {};
}

QVariant RegionTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return QStringLiteral("区域列表");
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

RegionRow RegionTreeModel::region(const QModelIndex &index) const
{
    // An invalid index gives row -1 and so an empty region, which lets callers pass the parent of
    // a top-level node or a missing focus without a check.
    const int row = regionRow(index);
    return row >= 0 && row < m_regions.size() ? m_regions.at(row) : RegionRow{};
}

QModelIndex RegionTreeModel::indexForRegionId(const QString &id) const
{
    // A linear search over all regions, in the order they were given to setRegions.
    for (int row = 0; row < m_regions.size(); ++row)
        if (m_regions.at(row).id == id)
            return nodeIndex(row);
    return {};
}

int RegionTreeModel::level(const QModelIndex &index) const
{
    // The -1 for no node stays below every real level, so comparisons with a depth limit need no
    // separate check.
    return index.isValid() ? m_forest.level(regionRow(index)) : -1;
}
