#include "gui/main/spotlistmodel.h"

#include "gui/showntext.h"

SpotListModel::SpotListModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    mapFields();
}

void SpotListModel::mapFields()
{
    m_fieldOf.clear();
    for (const GridColumn &c : std::as_const(m_columns))
        m_fieldOf.append(m_rows.columnIndex(c.field));
}

void SpotListModel::showList(RowSet rows)
{
    beginResetModel();
    RowSet old = std::exchange(m_rows, std::move(rows));
    mapFields();
    endResetModel();
    old.releaseElsewhere();
}

void SpotListModel::beginList(const QStringList &columnNames)
{
    if (!m_incomplete)
        m_complete = m_rows;
    m_coming = RowSet(columnNames);
    m_listComing = true;
}

void SpotListModel::addRows(std::shared_ptr<const RowBlock> block)
{
    if (m_listComing) {
        // The first rows of the new list: it takes the old one's place.
        m_listComing = false;
        m_incomplete = true;
        RowSet first = std::move(m_coming);
        first.append(std::move(block));
        showList(std::move(first));
        return;
    }
    if (!m_incomplete || !block || block->isEmpty())
        return;
    const int before = m_rows.rowCount();
    beginInsertRows({}, before, before + block->rowCount() - 1);
    m_rows.append(std::move(block));
    endInsertRows();
}

void SpotListModel::endList()
{
    if (m_listComing) {
        m_listComing = false;
        showList(std::move(m_coming));
    }
    m_incomplete = false;
    m_coming = RowSet();
    m_complete.releaseElsewhere();
}

void SpotListModel::abandonList()
{
    m_listComing = false;
    m_coming.releaseElsewhere();
    if (m_incomplete) {
        m_incomplete = false;
        showList(std::move(m_complete));
    }
    m_complete.releaseElsewhere();
}

QString SpotListModel::text(int row, const QString &column) const
{
    return m_rows.text(row, m_rows.columnIndex(column));
}

int SpotListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int SpotListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SpotListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != FullTextRole)
        return {};
    const int field = m_fieldOf.value(index.column(), -1);
    if (field < 0)
        return QString();
    if (role == FullTextRole)
        return m_rows.text(index.row(), field);
    return ShownText::forView(m_rows, index.row(), field, role);
}

QVariant SpotListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(section).centredTitle
                                       ? Qt::Alignment(Qt::AlignCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags SpotListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
