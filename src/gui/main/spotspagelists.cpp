#include "gui/main/spotspage.h"

#include "core/directory/directorysession.h"
#include "core/directory/spotlist.h"
#include "gui/commandguard.h"
#include "gui/main/regioncommands.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "gui/showntext.h"

// The lists the page shows: a region's spots, a search, the spot just added or
// imported, and the order they come in.

namespace {
// The status line of a complete list: how many spots it holds and what
// produced it (a region's name, or the text searched for, in quotes so that
// its blanks or its emptiness show).
QString regionCount(const QString &region, int rows)
{
    return QStringLiteral("当前共收录%1 %2 处垂钓水域。 ").arg(ShownText::bounded(region), QString::number(rows));
}

QString searchCount(const QString &text, int rows)
{
    return QStringLiteral("当前共查到“%1” %2 处垂钓水域。 ").arg(ShownText::bounded(text), QString::number(rows));
}

// The title of a search's list, before the text searched for.
const QString kSearchTitle = QStringLiteral("查询 ");
} // namespace

bool SpotsPage::showsSearchFor(const QString &typed) const
{
    return m_spots->title() == kSearchTitle + typed.trimmed();
}

void SpotsPage::searchSpots(const QString &typed)
{
    // Blanks at either end are not searched for (nor shown in the status line).
    const QString text = typed.trimmed();
    CommandGuard::run([&] {
        m_spots->show(SpotList::search(text), kSearchTitle + text,
                      [this, text](int rows) { emit statusChanged(searchCount(text, rows)); });
    });
}

void SpotsPage::listSpotsOfRegion()
{
    listSpotsOfRegion(false);
}

void SpotsPage::listSpotsOfRegion(bool firstOfRun, const QString &currentSpotId)
{
    CommandGuard::run([&] {
        const QModelIndex node = m_tree->currentIndex();
        if (!node.isValid())
            return;
        const RegionRow region = m_tree->focusedRegion();
        // A top-level region shows every spot; a region with regions under it
        // the spots of its whole subtree; any other its own.
        ListRequest request;
        if (!node.parent().isValid())
            request = SpotList::everySpot();
        else if (m_tree->model()->hasChildren(node))
            request = SpotList::underRegion(region.id);
        else
            request = SpotList::byRegion(region.id);
        m_lastListedRegionId = region.id;
        m_spots->show(
            request, region.name,
            [this, name = region.name, firstOfRun](int rows) {
                const QString count = regionCount(name, rows);
                emit statusChanged(firstOfRun ? readyText(count, true) : count);
            },
            currentSpotId);
    });
}

void SpotsPage::showSpot(const QString &regionId, const QString &spotId)
{
    const RowSet &rows = m_grid->spotModel()->rows();
    const int idColumn = rows.columnIndex(SpotList::kIdColumn);
    const QByteArray id = spotId.toUtf8();
    for (int row = 0; idColumn >= 0 && row < rows.rowCount(); ++row) {
        if (rows.cell(row, idColumn) == id) {
            m_grid->makeRowCurrent(row);
            return;
        }
    }
    showAddedSpot(regionId, spotId);
}

void SpotsPage::showAddedSpot(const QString &regionId, const QString &spotId)
{
    CommandGuard::run([&] {
        // The region it went into is listed, as a click lists it, so that the
        // new spot is in sight (a search on show may well not hold it).
        if (m_tree->focusRegion(regionId))
            listSpotsOfRegion(false, spotId);
        else
            m_spots->refresh(spotId);
    });
}

QPair<QString, QString> SpotsPage::regionForNewSpot()
{
    QPair<QString, QString> listed;
    if (m_tree->hasFocusedRegion())
        listed = {m_tree->focusedRegion().id, m_tree->focusedRegion().name};
    else if (!m_lastListedRegionId.isEmpty())
        listed = {m_lastListedRegionId, m_session->store().regionName(m_lastListedRegionId)};
    // Beside a region's spots, that region; beside a search's (or when no
    // region is at hand), the current row's.
    if (!listed.first.isEmpty() && !m_spots->title().startsWith(kSearchTitle))
        return listed;
    const QString spotId = m_grid->currentText(SpotList::kIdColumn);
    if (!spotId.isEmpty()) {
        if (const std::optional<DirectoryStore::StoredSpot> spot = m_session->store().spotAsStored(spotId);
            spot && !spot->regionKey.isEmpty() && !spot->fields.region.isEmpty())
            return {spot->regionKey, spot->fields.region};
    }
    return listed;
}

void SpotsPage::showImported(const QString &regionId)
{
    CommandGuard::run([&] {
        const bool oneRegion = !regionId.isEmpty();
        if (oneRegion && !m_session->checkFile())
            return;
        const QString title = oneRegion ? m_session->store().regionName(regionId) : QStringLiteral("钓场资源");
        m_regionCommands->loadRegions(regionId);
        m_spots->show(oneRegion ? SpotList::byRegion(regionId) : SpotList::firstList(), title,
                      [this, title](int rows) { emit statusChanged(regionCount(title, rows)); });
    });
}

void SpotsPage::showSpotSummary()
{
    CommandGuard::run([this] {
        if (m_grid->currentRow() >= 0)
            emit statusChanged(m_grid->currentText(SpotList::kNameColumn) + QLatin1Char(' ')
                               + m_grid->currentText(SpotList::kRemarksColumn));
    });
}

void SpotsPage::sortSpots(int column, Qt::SortOrder order)
{
    CommandGuard::run([&] {
        // Only a list that has the column can be ordered by it.
        if (m_grid->spotModel()->resultColumn(column) >= 0)
            m_spots->setOrder(SpotListModel::field(column), order);
    });
}
