/*
 * Reads the lists on show again when a change feed reports that a server directory was changed
 * from another session. follow() makes or drops the feed as the session resumes, and show() sorts
 * out the window's own changes and starts the reads. The reads end later, so what must survive
 * them (scroll positions, closed nodes, the status text) is taken down first and put back by a
 * step hung on the list through onceRead().
 */
#include "gui/main/liverefresh.h"

#include "core/database/connection.h"
#include "core/directory/directorychangefeed.h"
#include "core/directory/directorysession.h"
#include "core/directory/spotlist.h"
#include "core/server/serverconnection.h"
#include "gui/main/regioncommands.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"

#include <QScrollBar>

namespace {

// Runs `step` once, the next time `list` has been read whole; not at all
// when that read is dropped (a newer one, a failure, a stop).
template <typename Step>
void onceRead(ShownList &list, QObject *context, Step step)
{
    // This helper owns both connections, and deleting it cuts them. It goes before the step runs,
    // so a read started by the step cannot call it a second time. As a child of the context it
    // also goes when the context does.
    auto *once = new QObject(context);
    QObject::connect(&list, &ShownList::finished, once, [once, step] {
        delete once;
        step();
    });
    QObject::connect(&list, &ShownList::abandoned, once, [once] { delete once; });
}

// The keys of the regions whose nodes are closed, below `parent`.
void closedRegions(const RegionTree *tree, const QModelIndex &parent, QStringList &ids)
{
    const RegionTreeModel *model = tree->regionModel();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // A region without children has no node to close. The walk does not go below a closed
        // node; its own key is what is noted.
        if (model->rowCount(index) == 0)
            continue;
        if (!tree->isExpanded(index))
            ids.append(model->region(index).id);
        else
            closedRegions(tree, index, ids);
    }
}

} // namespace

LiveRefresh::LiveRefresh(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
    connect(m_parts.session, &DirectorySession::resumed, this, &LiveRefresh::follow);
}

LiveRefresh::~LiveRefresh() = default;

void LiveRefresh::follow()
{
    const Connection *connection = m_parts.session->connection();
    if (!connection || !connection->isServer()) {
        m_feed.reset();
        m_feedFor.clear();
        return;
    }
    const QString directory = connection->settings().shownName();
    // The session can resume with the same directory, and the feed that already listens to it is
    // kept.
    if (m_feed && m_feedFor == directory)
        return;
    // Replacing the pointer destroys the former feed and its connections with it, so two feeds
    // never report to show() at once.
    m_feed = std::make_unique<DirectoryChangeFeed>(connection->settings());
    m_feedFor = directory;
    connect(m_feed.get(), &DirectoryChangeFeed::changed, this, &LiveRefresh::show);
    connect(m_feed.get(), &DirectoryChangeFeed::lost, this, [this] {
        m_parts.setStatus(QStringLiteral("与服务器的连接中断了，其他用户的改动暂时不会显示。程序正在重新连接……"));
    });
}

void LiveRefresh::show(const DirectoryChanges &changes)
{
    const Connection *connection = m_parts.session->connection();
    if (!connection || !connection->isServer())
        return;
    // The window's own saves: it has read again after them.
    const int own = connection->server()->isConnected() ? connection->server()->backendPid() : 0;
    // The batch is skipped when this session is its one sender. With own = 412, senders {412} is
    // skipped while {412, 530} is read, since the other session's changes are in it too.
    if (!changes.everything && changes.senders == QSet<int>{own})
        return;
    const QString status = changes.everything
                               ? QStringLiteral("与服务器的连接已恢复，列表已重新读取。")
                               : QStringLiteral("服务器上的钓场库刚有 %1 处改动，列表已重新读取。").arg(changes.rows);
    if (!changes.deletedSpots.isEmpty() || !changes.deletedRegions.isEmpty())
        m_parts.session->tellDeletedElsewhere(changes.deletedSpots, changes.deletedRegions);
    if (changes.regions || changes.everything)
        readRegionsAgain();
    // A region renamed or moved shows in the spot list's title only; but a
    // list of a region's spots (or of everything below it) may change with it.
    readSpotsAgain(status);
}

void LiveRefresh::readSpotsAgain(const QString &statusAfter)
{
    SpotGrid *grid = m_parts.grid;
    const int scrolled = grid->verticalScrollBar()->value();
    const int across = grid->horizontalScrollBar()->value();
    // Hung on the list before refresh() starts the read, so its end cannot be missed. If the read
    // is abandoned, neither the scroll position nor the status text is set.
    onceRead(m_parts.spots->list(), this, [this, scrolled, across, statusAfter] {
        m_parts.grid->verticalScrollBar()->setValue(scrolled);
        m_parts.grid->horizontalScrollBar()->setValue(across);
        m_parts.setStatus(statusAfter);
    });
    // With no current row, currentRow() is below zero and 0 is passed instead.
    m_parts.spots->refresh(grid->currentText(SpotList::kIdColumn), std::max(0, grid->currentRow()));
}

void LiveRefresh::readRegionsAgain()
{
    RegionTree *tree = m_parts.tree;
    QStringList closed;
    closedRegions(tree, {}, closed);
    const int scrolled = tree->verticalScrollBar()->value();
    onceRead(m_parts.regions->list(), this, [this, closed, scrolled] {
        RegionTree *tree = m_parts.tree;
        // The nodes are found again by region key, as the indexes from before the read no longer
        // hold; a region that is gone gives an invalid index and is passed over. The scroll bar
        // comes after this, because closing nodes changes which row its value stands for.
        for (const QString &id : closed)
            if (const QModelIndex index = tree->regionModel()->indexForRegionId(id); index.isValid())
                tree->collapse(index);
        tree->verticalScrollBar()->setValue(scrolled);
    });
    m_parts.regions->loadRegions();
}
