#pragma once

#include "core/directory/regionforest.h"
#include "core/directory/regionrules.h"

#include <QAbstractItemModel>

// The region tree: one node per region, shown by its name and placed by its
// key and its parent's key (see RegionForest). Built again from all the
// regions whenever they are read.
class RegionTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit RegionTreeModel(QObject *parent = nullptr) : QAbstractItemModel(parent) {}

    void setRegions(QList<RegionRow> regions);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The region of a node; an empty row for none.
    RegionRow region(const QModelIndex &index) const;
    // The node of the first region with that key; invalid for none.
    QModelIndex indexForRegionId(const QString &id) const;
    int level(const QModelIndex &index) const;
    // The depth of the deepest node, 0 for a flat list, -1 for no nodes.
    int maxLevel() const { return m_forest.maxDepth; }

private:
    static int regionRow(const QModelIndex &index);
    QModelIndex nodeIndex(int regionRow) const;

    QList<RegionRow> m_regions;
    RegionForest m_forest;
    std::vector<int> m_position; // per region: its place among its siblings
};
