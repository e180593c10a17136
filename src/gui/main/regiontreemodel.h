#pragma once

#include "core/directory/regionforest.h"

#include <QAbstractItemModel>

class Query;

// The region tree over the region query: one node per row, shown by its `qy`
// text and placed by `id` and `pid` (see RegionForest). Rebuilt whenever the
// query runs again.
class RegionTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // A region's whole name; DisplayRole gives a bounded prefix of it.
    static constexpr int FullTextRole = Qt::UserRole;

    explicit RegionTreeModel(Query *regions, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The node of a query row, and the query row of a node (-1 for none).
    QModelIndex indexForQueryRow(int queryRow) const;
    static int queryRow(const QModelIndex &index);
    int level(const QModelIndex &index) const;
    // The depth of the deepest node, 0 for a flat list, -1 for no nodes.
    int maxLevel() const { return m_forest.maxDepth; }

private:
    void rebuild();
    QModelIndex nodeIndex(int queryRow) const;

    Query *m_query;
    int m_textField = -1;
    RegionForest m_forest;
    std::vector<int> m_position; // per row: its place among its siblings
};
