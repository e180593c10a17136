#include "gui/main/regiontreemodel.h"

#include "core/database/query.h"
#include "gui/showntext.h"

RegionTreeModel::RegionTreeModel(Query *regions, QObject *parent)
    : QAbstractItemModel(parent), m_query(regions)
{
    connect(m_query, &Query::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_query, &Query::resetDone, this, [this] {
        rebuild();
        endResetModel();
    });
    // The region query fetches everything at once; should rows still arrive
    // later, the tree is built again from all of them.
    connect(m_query, &Query::rowsFetched, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
    });
    rebuild();
}

void RegionTreeModel::rebuild()
{
    const int n = m_query->recordCount();
    const int idField = m_query->fieldIndex(QStringLiteral("id"));
    const int pidField = m_query->fieldIndex(QStringLiteral("pid"));
    m_textField = m_query->fieldIndex(QStringLiteral("qy"));
    QList<QByteArray> ids;
    QList<QByteArray> pids;
    ids.reserve(n);
    pids.reserve(n);
    for (int r = 0; r < n; ++r) {
        ids.append(idField >= 0 ? m_query->rows().utf8(r, idField).toByteArray() : QByteArray());
        pids.append(pidField >= 0 ? m_query->rows().utf8(r, pidField).toByteArray() : QByteArray());
    }
    m_forest = RegionForest::build(ids, pids);
    m_position.assign(std::size_t(n), 0);
    for (std::size_t i = 0; i < m_forest.topLevel.size(); ++i)
        m_position[std::size_t(m_forest.topLevel[i])] = int(i);
    for (const auto &kids : m_forest.children)
        for (std::size_t i = 0; i < kids.size(); ++i)
            m_position[std::size_t(kids[i])] = int(i);
}

QModelIndex RegionTreeModel::nodeIndex(int queryRow) const
{
    return createIndex(m_position[std::size_t(queryRow)], 0, quintptr(queryRow));
}

QModelIndex RegionTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const std::vector<int> &siblings = parent.isValid()
        ? m_forest.children[std::size_t(queryRow(parent))]
        : m_forest.topLevel;
    if (row >= int(siblings.size()))
        return {};
    return createIndex(row, 0, quintptr(siblings[std::size_t(row)]));
}

QModelIndex RegionTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const int p = m_forest.parent[std::size_t(queryRow(child))];
    return p == RegionForest::kTop ? QModelIndex() : nodeIndex(p);
}

int RegionTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_forest.topLevel.size());
    if (parent.column() != 0)
        return 0;
    return int(m_forest.children[std::size_t(queryRow(parent))].size());
}

int RegionTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant RegionTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || m_textField < 0)
        return {};
    if (role == FullTextRole)
        return m_query->value(queryRow(index), m_textField);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return ShownText::forView(*m_query, queryRow(index), m_textField, role);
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

Qt::ItemFlags RegionTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QModelIndex RegionTreeModel::indexForQueryRow(int queryRow) const
{
    if (queryRow < 0 || queryRow >= int(m_position.size()))
        return {};
    return nodeIndex(queryRow);
}

int RegionTreeModel::queryRow(const QModelIndex &index)
{
    return index.isValid() ? int(index.internalId()) : -1;
}

int RegionTreeModel::level(const QModelIndex &index) const
{
    return index.isValid() ? m_forest.level(queryRow(index)) : -1;
}
