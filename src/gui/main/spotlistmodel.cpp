#include "gui/main/spotlistmodel.h"

#include "core/database/query.h"
#include "gui/commandguard.h"
#include "gui/showntext.h"

SpotListModel::SpotListModel(Query *spots, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_query(spots), m_columns(std::move(columns))
{
    connect(m_query, &Query::aboutToReset, this, [this] {
        m_changing = true;
        beginResetModel();
    });
    connect(m_query, &Query::resetDone, this, [this] {
        mapFields();
        m_rows = m_query->recordCount();
        endResetModel();
        m_changing = false;
    });
    // The model's own row count moves only between begin and end, as views expect.
    connect(m_query, &Query::rowsFetched, this, [this](int total) {
        if (total <= m_rows)
            return;
        m_changing = true; // no nested fetch while views take in these rows
        beginInsertRows({}, m_rows, total - 1);
        m_rows = total;
        endInsertRows();
        m_changing = false;
    });
    mapFields();
    m_rows = m_query->recordCount();
}

void SpotListModel::mapFields()
{
    m_fieldOf.clear();
    for (const GridColumn &c : std::as_const(m_columns))
        m_fieldOf.append(m_query->fieldIndex(c.field));
}

int SpotListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SpotListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SpotListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != FullTextRole)
        return {};
    const int field = m_fieldOf.value(index.column(), -1);
    if (field < 0)
        return QString();
    if (role == FullTextRole)
        return m_query->value(index.row(), field);
    return ShownText::forView(*m_query, index.row(), field, role);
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

bool SpotListModel::canFetchMore(const QModelIndex &parent) const
{
    // Views may ask for more while they take in a change; the rows come after it.
    return !parent.isValid() && !m_changing && m_query->canFetchMore();
}

void SpotListModel::fetchMore(const QModelIndex &parent)
{
    // The view asks from inside its own event handling: a failed read is
    // shown here rather than thrown through it.
    if (canFetchMore(parent))
        CommandGuard::run([this] { m_query->fetchMore(); });
}
