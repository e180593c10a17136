#include "gui/main/shownspots.h"

#include "core/directory/spotlist.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"

ShownSpots::ShownSpots(SpotGrid *grid, QObject *parent)
    : QObject(parent), m_grid(grid),
      m_list([](int rows) { return QStringLiteral("正在读取钓场…… 已读 %1 处").arg(rows); })
{
    connect(&m_list, &ShownList::started, this, &ShownSpots::onStarted);
    connect(&m_list, &ShownList::rowsRead, this, &ShownSpots::onRowsRead);
    connect(&m_list, &ShownList::finished, this, &ShownSpots::onFinished);
    connect(&m_list, &ShownList::abandoned, this, &ShownSpots::onAbandoned);
}

void ShownSpots::read(const ListRequest &request, const QString &title)
{
    m_placed = false;
    m_list.load(request, title);
}

ListRequest ShownSpots::ordered(const ListRequest &request) const
{
    if (m_order.column.isEmpty())
        return request;
    return SpotList::sortedBy(request, m_order.column, m_order.order == Qt::DescendingOrder);
}

void ShownSpots::show(const ListRequest &request, const QString &title, std::function<void(int)> done,
                      const QString &currentSpotId)
{
    m_done = std::move(done);
    m_keep = currentSpotId.isEmpty() ? Keep::FirstRow : Keep::Spot;
    m_keepSpot = currentSpotId;
    m_readOrder = m_order;
    read(ordered(request), title);
}

void ShownSpots::setOrder(const QString &column, Qt::SortOrder order)
{
    m_order = {column, order};
    m_readOrder = m_order;
    const QString current = m_grid->spotModel()->text(m_grid->currentRow(), SpotList::kIdColumn);
    m_keep = current.isEmpty() ? Keep::FirstRow : Keep::Spot;
    m_keepSpot = current;
    read(ordered(m_list.request()), m_list.title());
}

void ShownSpots::showOrder()
{
    m_shownOrder = m_readOrder;
    m_grid->setSortMarker(m_grid->columnOf(m_shownOrder.column), m_shownOrder.order);
}

void ShownSpots::refreshKeepingSpot(const QString &spotId)
{
    m_keep = spotId.isEmpty() ? Keep::FirstRow : Keep::Spot;
    m_keepSpot = spotId;
    read(m_list.request(), m_list.title());
}

void ShownSpots::refreshKeepingRow(int row)
{
    m_keep = Keep::Row;
    m_keepRow = row;
    read(m_list.request(), m_list.title());
}

void ShownSpots::showFirst()
{
    m_grid->makeRowCurrent(0);
    if (isLoading() && m_keep == Keep::LastRow)
        m_keep = Keep::FirstRow;
}

void ShownSpots::showLast()
{
    m_grid->makeRowCurrent(m_grid->spotModel()->rowCount() - 1);
    if (isLoading()) {
        // The last row is still on its way.
        m_keep = Keep::LastRow;
        m_placed = false;
    }
}

void ShownSpots::onStarted(const QStringList &columns)
{
    m_idColumn = -1;
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).compare(SpotList::kIdColumn, Qt::CaseInsensitive) == 0)
            m_idColumn = c;
    SpotListModel *model = m_grid->spotModel();
    if (!model->showsIncompleteList())
        m_rowBefore = m_grid->currentRow();
    model->beginList(columns);
}

void ShownSpots::onRowsRead(std::shared_ptr<const RowBlock> block, int rowsSoFar)
{
    SpotListModel *model = m_grid->spotModel();
    const int firstNew = rowsSoFar - block->rowCount();
    model->addRows(block);
    if (firstNew == 0)
        showOrder(); // the new list has taken the old one's place
    if (m_placed)
        return;
    switch (m_keep) {
    case Keep::FirstRow:
        m_grid->makeRowCurrent(0);
        m_placed = true;
        break;
    case Keep::Spot:
        if (m_idColumn >= 0) {
            const QByteArray id = m_keepSpot.toUtf8();
            for (int r = 0; r < block->rowCount(); ++r) {
                if (block->cell(r, m_idColumn) == id) {
                    m_grid->makeRowCurrent(firstNew + r);
                    m_placed = true;
                    break;
                }
            }
        }
        break;
    case Keep::Row:
        if (rowsSoFar > m_keepRow) {
            m_grid->makeRowCurrent(m_keepRow);
            m_placed = true;
        }
        break;
    case Keep::LastRow:
        break;
    }
}

void ShownSpots::onFinished(int rows)
{
    m_grid->spotModel()->endList();
    showOrder();
    if (!m_placed) {
        switch (m_keep) {
        case Keep::FirstRow:
        case Keep::Spot:
            // The spot is gone: the first row becomes current.
            m_grid->makeRowCurrent(rows > 0 ? 0 : -1);
            break;
        case Keep::Row:
        case Keep::LastRow:
            m_grid->makeRowCurrent(rows - 1);
            break;
        }
    }
    m_placed = true;
    m_keep = Keep::FirstRow;
    m_shownDone = m_done;
    if (const auto done = m_done)
        done(rows);
}

void ShownSpots::onAbandoned()
{
    SpotListModel *model = m_grid->spotModel();
    const bool replaced = model->showsIncompleteList();
    model->abandonList();
    if (replaced)
        m_grid->makeRowCurrent(m_rowBefore);
    m_done = m_shownDone;
    m_keep = Keep::FirstRow;
    m_placed = true;
    m_order = m_readOrder = m_shownOrder;
}
