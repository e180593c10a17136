#include "gui/main/shownspots.h"

#include "core/directory/spotlist.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"

#include <limits>

namespace {
// A row past the end of any list: its last row.
constexpr int kLastRow = std::numeric_limits<int>::max();
} // namespace

ShownSpots::ShownSpots(SpotGrid *grid, DirectorySession *session, QWidget *window, QObject *parent)
    : QObject(parent), m_grid(grid),
      m_list(session, window, [](int rows) { return QStringLiteral("正在读取钓场…… 已读 %1 处").arg(rows); })
{
    connect(&m_list, &ShownList::rowsRead, this, &ShownSpots::onRowsRead);
    connect(&m_list, &ShownList::finished, this, &ShownSpots::onFinished);
    connect(&m_list, &ShownList::abandoned, this, &ShownSpots::onAbandoned);
}

void ShownSpots::read(ShownList::List list, const QString &spotId, int row)
{
    list.keepId = spotId;
    list.keepRow = row;
    list.placed = false;
    m_list.load(std::move(list));
}

void ShownSpots::show(const ListRequest &request, const QString &title, std::function<void(int)> done,
                      const QString &currentSpotId)
{
    ShownList::List list;
    list.order = m_list.current().order;
    // In the order on show; before any, as stored.
    list.request = SpotList::sortedBy(request, list.order.column, list.order.order == Qt::DescendingOrder);
    list.title = title;
    list.done = std::move(done);
    read(std::move(list), currentSpotId, 0);
}

void ShownSpots::setOrder(const QString &column, Qt::SortOrder order)
{
    ShownList::List list = m_list.current();
    list.order = {column, order};
    list.request = SpotList::sortedBy(list.request, column, order == Qt::DescendingOrder);
    read(std::move(list), m_grid->currentText(SpotList::kIdColumn), 0);
}

void ShownSpots::showOrder(const ShownList::Order &order)
{
    m_grid->setSortMarker(m_grid->columnOf(order.column), order.order);
}

void ShownSpots::refresh(const QString &spotId, int row)
{
    read(m_list.current(), spotId, row);
}

void ShownSpots::showFirst()
{
    m_grid->makeRowCurrent(0);
    ShownList::List *coming = m_list.coming();
    if (coming && isLoading() && coming->keepRow == kLastRow)
        coming->keepRow = 0;
}

void ShownSpots::showLast()
{
    m_grid->makeRowCurrent(m_grid->spotModel()->rowCount() - 1);
    if (ShownList::List *coming = m_list.coming(); coming && isLoading()) {
        // The last row is still on its way.
        coming->keepId.clear();
        coming->keepRow = kLastRow;
        coming->placed = false;
    }
}

void ShownSpots::onRowsRead(const std::shared_ptr<const RowBlock> &block, int rowsSoFar)
{
    SpotListModel *model = m_grid->spotModel();
    ShownList::List &list = *m_list.coming();
    const int firstNew = rowsSoFar - block->rowCount();
    if (firstNew == 0) {
        // The first rows of the new list: it takes the old one's place.
        if (!m_rowBefore)
            m_rowBefore = m_grid->currentRow();
        model->showRows(list.rows);
        showOrder(list.order);
    } else {
        model->appendRows(block);
    }
    if (list.placed)
        return;
    if (list.keepId.isEmpty()) {
        if (rowsSoFar > list.keepRow) {
            m_grid->makeRowCurrent(list.keepRow);
            list.placed = true;
        }
    } else if (const int idColumn = list.rows.columnIndex(SpotList::kIdColumn); idColumn >= 0) {
        const QByteArray id = list.keepId.toUtf8();
        for (int r = 0; r < block->rowCount(); ++r) {
            if (block->cell(r, idColumn) == id) {
                m_grid->makeRowCurrent(firstNew + r);
                list.placed = true;
                break;
            }
        }
    }
}

void ShownSpots::onFinished(int rows)
{
    const ShownList::List &list = m_list.shown();
    m_rowBefore.reset();
    if (rows == 0) // no rows came to take the old list's place
        m_grid->spotModel()->showRows(list.rows);
    showOrder(list.order);
    // Not placed as the rows came: the spot kept is gone, and row `keepRow`
    // (the first) becomes current; or the list is shorter, and its last does.
    if (!list.placed)
        m_grid->makeRowCurrent(list.keepRow);
    if (const auto done = list.done)
        done(rows);
}

void ShownSpots::onAbandoned()
{
    if (!m_rowBefore)
        return;
    // The list before comes back, with its current row and its order.
    m_grid->spotModel()->showRows(m_list.shown().rows);
    m_grid->makeRowCurrent(*std::exchange(m_rowBefore, std::nullopt));
    showOrder(m_list.shown().order);
}
