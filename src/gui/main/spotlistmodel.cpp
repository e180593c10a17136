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

void SpotListModel::showRows(RowSet rows)
{
    beginResetModel();
    RowSet old = std::exchange(m_rows, std::move(rows));
    mapFields();
    endResetModel();
    old.releaseElsewhere();
}

void SpotListModel::appendRows(std::shared_ptr<const RowBlock> block)
{
    if (!block || block->isEmpty())
        return;
    const int before = m_rows.rowCount();
    beginInsertRows({}, before, before + block->rowCount() - 1);
    m_rows.append(std::move(block));
    endInsertRows();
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
