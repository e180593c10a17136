/*
 * Serves the rows of a RowSet to the grid through a map from grid columns to result columns.
 * showRows() replaces the rows and rebuilds that map, which data() goes by. appendRows() leaves
 * the map alone, so a block needs the same columns as the rows already there. text() looks its
 * column up by name and does not depend on the map.
 */
#include "gui/main/spotlistmodel.h"

#include "core/directory/spotcolumns.h"
#include "gui/showntext.h"

namespace {
constexpr int kColumns = int(std::size(kSpotColumns));
} // namespace

QString SpotListModel::field(int column)
{
    return column >= 0 && column < kColumns ? QLatin1String(kSpotColumns[column].field) : QString();
}

void SpotListModel::showRows(RowSet rows)
{
    // Rows and map change together inside the reset, as views ask for data again once it ends. The
    // former rows stay in `old` until then.
    beginResetModel();
    RowSet old = std::exchange(m_rows, std::move(rows));
    m_fieldOf.clear();
    for (const SpotColumn &c : kSpotColumns)
        m_fieldOf.append(m_rows.columnIndex(QLatin1String(c.field)));
    endResetModel();
    old.releaseElsewhere();
}

void SpotListModel::appendRows(std::shared_ptr<const RowBlock> block)
{
    // An empty block would make the last inserted row smaller than the first, which
    // beginInsertRows() does not allow.
    if (!block || block->isEmpty())
        return;
    const int before = m_rows.rowCount();
    // The last row is inclusive: 100 rows on show and a block of 50 announce rows 100 to 149.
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
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int SpotListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant SpotListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rowCount())
        return {};
    // A cell shows a bounded prefix of its value (text() gives the whole).
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const int field = m_fieldOf.value(index.column(), -1);
    if (field < 0)
        return QString();
    return ShownText::forView(m_rows, index.row(), field, role);
}

QVariant SpotListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(kSpotColumns[section].title);
    // 备注's title, the last, sits on the left; the others are centred.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(section < kColumns - 1 ? Qt::Alignment(Qt::AlignCenter)
                                                          : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}
