#include "gui/main/spotspage.h"

#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/directory/spotlist.h"
#include "core/settings/settings.h"
#include "gui/commandguard.h"
#include "gui/designfont.h"
#include "gui/main/directorykeychange.h"
#include "gui/main/gridfindbar.h"
#include "gui/main/regioncommands.h"
#include "gui/main/regiontree.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotcommands.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>
#include <QDir>
#include <QVBoxLayout>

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

const QString SpotsPage::kBuiltInKeyNote =
    QStringLiteral("本钓场库仍使用程序内置的默认密钥，有这个程序的人都能打开它。"
                   "要设置自己的密钥，请在钓场列表上点右键，选择“修改密钥…”。");

SpotsPage::SpotsPage(DirectorySession *session, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent), m_session(session)
{
    setObjectName(QStringLiteral("spotsPage"));
    m_tree = new RegionTree;
    m_tree->setAccessibleName(QStringLiteral("区域列表"));
    m_keyListDelay.setSingleShot(true);
    m_keyListDelay.setInterval(kKeyListDelayMs);
    connect(&m_keyListDelay, &QTimer::timeout, this, [this] { listSpotsOfRegion(); });
    connect(m_tree, &RegionTree::focusMovedByKey, &m_keyListDelay, qOverload<>(&QTimer::start));
    auto listNow = [this] {
        m_keyListDelay.stop();
        listSpotsOfRegion();
    };
    connect(m_tree, &QTreeView::clicked, this, listNow);
    connect(m_tree, &RegionTree::listRequested, this, listNow);

    m_grid = new SpotGrid;
    m_grid->setAccessibleName(QStringLiteral("钓场列表"));
    connect(m_grid, &QAbstractItemView::clicked, this, &SpotsPage::showSpotSummary);
    connect(m_grid, &SpotGrid::sortRequested, this, &SpotsPage::sortSpots);

    auto *gridArea = new QWidget;
    auto *gridColumn = new QVBoxLayout(gridArea);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    m_findBar = new GridFindBar(m_grid, gridArea);
    gridColumn->addWidget(m_grid, 1);
    gridColumn->addWidget(m_findBar);

    addWidget(m_tree);
    addWidget(gridArea);
    setStretchFactor(1, 1);
    setChildrenCollapsible(false);
    setSizes({177, 1000});
    m_tree->setMinimumWidth(60);

    m_spots = new ShownSpots(m_grid, session, this, this);
    m_spotCommands = new SpotCommands({this, m_grid, m_findBar, m_spots, session,
                                       [this](const QString &text) { emit statusChanged(text); },
                                       [this] { return regionForNewSpot(); }},
                                      this);
    connect(m_spotCommands, &SpotCommands::spotAdded, this, &SpotsPage::showAddedSpot);
    m_regionCommands = new RegionCommands(this, m_tree, session, this);
    m_keyChange = new DirectoryKeyChange(m_spotCommands->changeKeyAction(), this, session, this);
    connect(m_keyChange, &DirectoryKeyChange::statusChanged, this, &SpotsPage::statusChanged);
    connect(session, &DirectorySession::replaced, this, &SpotsPage::followReplacedFile);
    // The commands wait while the session has let go of the file.
    const auto holdFile = [this](bool held) {
        setEnabled(held);
        for (QObject *commands : {static_cast<QObject *>(m_spotCommands), static_cast<QObject *>(m_regionCommands)}) {
            for (QAction *action : commands->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
                action->setEnabled(held);
        }
    };
    connect(session, &DirectorySession::suspended, this, [holdFile] { holdFile(false); });
    connect(session, &DirectorySession::resumed, this, [holdFile] { holdFile(true); });
    // An import writes for long on a connection of its own: the readers stop
    // (their lists stay on show) and read again once it is done.
    connect(m_spotCommands, &SpotCommands::importWriting, this, [this] {
        m_spots->list().stop();
        m_regionCommands->list().stop();
    });
    connect(m_spotCommands, &SpotCommands::imported, this, &SpotsPage::showImported);
    connect(m_spotCommands, &SpotCommands::importUndone, this, [this] {
        m_spots->list().reload();
        m_regionCommands->loadRegions();
    });
}

void SpotsPage::followReplacedFile()
{
    CommandGuard::run([this] {
        // A list that noticed goes on from the file there now; a command stops.
        const ShownList &spots = m_spots->list();
        const ShownList &regions = m_regionCommands->list();
        const QString path = QDir::toNativeSeparators(m_session->connection()->settings().databasePath);
        QString text =
            QStringLiteral("钓场库文件“%1”已被其他程序替换或移走。程序已改用这个位置上现在的文件，并重新读取列表。")
                .arg(ShownText::bounded(path));
        if (!spots.isCheckingFile() && !regions.isCheckingFile())
            text += QStringLiteral("刚才的操作没有执行，请核对列表后再操作。");
        MessageBox::information(window(), text);
        if (!spots.isCheckingFile())
            m_spots->refresh({}, m_grid->currentRow());
        if (!regions.isCheckingFile())
            m_regionCommands->loadRegions();
    });
}

void SpotsPage::loadLists()
{
    m_grid->setFont(designFont(9));
    // The regions are read once the spot list has opened: a file that cannot
    // be read leaves the tree empty. From then on the file under the name is
    // watched.
    auto *once = new QObject(this);
    connect(&m_spots->list(), &ShownList::started, once, [this, once] {
        delete once;
        m_session->watchFile();
        m_regionCommands->loadRegions();
        restoreRegionOnceRead();
    });
    connect(&m_spots->list(), &ShownList::failed, once, [this, once] {
        delete once;
        emit firstListFailed();
    });
    connect(&m_spots->list(), &ShownList::abandoned, once, [once](bool failing) {
        if (!failing)
            delete once;
    });
    m_spots->show(SpotList::firstList(), QStringLiteral("钓场资源"),
                  [this](int) { emit statusChanged(readyText(QStringLiteral("准备就绪。"))); });
}

QString SpotsPage::readyText(const QString &text, bool again)
{
    const Connection *connection = m_session->connection();
    const bool onBuiltInKey = connection && connection->settings().key == Settings::defaultDatabaseKey();
    // Said once a run, in place of the first list's own line (and of the
    // list that replaces it at start).
    const bool note = onBuiltInKey && (!std::exchange(m_builtInKeyNoted, true) || again);
    return note ? kBuiltInKeyNote : text;
}

void SpotsPage::restoreRegionOnceRead()
{
    if (m_regionToRestore.isEmpty())
        return;
    auto *once = new QObject(this);
    connect(&m_regionCommands->list(), &ShownList::finished, once, [this, once] {
        delete once;
        // Only while the user has not listed anything else meanwhile.
        if (m_lastListedRegionId.isEmpty() && m_tree->focusRegion(m_regionToRestore))
            listSpotsOfRegion(true);
    });
    connect(&m_regionCommands->list(), &ShownList::abandoned, once, [once] { delete once; });
}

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
