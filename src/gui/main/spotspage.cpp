/*
 * Builds the page from the region tree and the spot grid, and joins their readers, commands and
 * background writes through signals. Choosing a region lists its spots, at once on a click and
 * after a short delay when the focus moves by key. A background write holds both lists and
 * disables the page while it runs; when it ends they are released and read again. After a switch
 * to another file or a restore, both lists are read afresh. Notes that must follow the list's own
 * status line wait in m_noteAfterList until that list has finished.
 */
#include "gui/main/spotspage.h"

#include "core/database/connection.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorysession.h"
#include "core/directory/spotlist.h"
#include "core/settings/settings.h"
#include "gui/commandguard.h"
#include "gui/main/commandavailability.h"
#include "gui/designfont.h"
#include "gui/main/backgroundwrite.h"
#include "gui/main/directorykeychange.h"
#include "gui/main/directoryrestore.h"
#include "gui/main/gridfindbar.h"
#include "gui/main/homerules.h"
#include "gui/main/liverefresh.h"
#include "gui/main/pagecommands.h"
#include "gui/main/recyclebincommands.h"
#include "gui/main/regioncommands.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/servercommands.h"
#include "gui/main/shownspots.h"
#include "gui/main/sortmenu.h"
#include "gui/main/spotcommands.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "gui/main/undohistory.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QVBoxLayout>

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
    // Each move starts the single-shot timer over, so running through the tree with an arrow key
    // lists only the region where it comes to rest.
    connect(m_tree, &RegionTree::focusMovedByKey, &m_keyListDelay, qOverload<>(&QTimer::start));
    auto listNow = [this] {
        // A delay still running from an earlier key move is stopped, or the same region would be
        // listed a second time when it fires.
        m_keyListDelay.stop();
        listSpotsOfRegion();
    };
    connect(m_tree, &QTreeView::clicked, this, listNow);
    connect(m_tree, &RegionTree::listRequested, this, listNow);

    m_grid = new SpotGrid;
    m_grid->setAccessibleName(QStringLiteral("钓场列表"));
    connect(m_grid, &QAbstractItemView::clicked, this, &SpotsPage::showSpotSummary);
    connect(m_grid, &SpotGrid::sortRequested, this, &SpotsPage::sortSpots);
    m_sortMenu = new SortMenu(m_grid, this);
    connect(m_sortMenu, &SortMenu::sortRequested, this, &SpotsPage::sortSpots);

    auto *gridArea = new QWidget;
    auto *gridColumn = new QVBoxLayout(gridArea);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    m_findBar = new GridFindBar(m_grid, gridArea);
    gridColumn->addWidget(m_grid, 1);
    gridColumn->addWidget(m_findBar);

    addWidget(m_tree);
    addWidget(gridArea);
    // Extra width goes to the grid's side; the tree keeps its own.
    setStretchFactor(1, 1);
    setChildrenCollapsible(false);
    setSizes({177, 1000});
    m_tree->setMinimumWidth(60);

    // From here the order of creation matters, because each part is handed pointers to earlier
    // ones: the undo history needs the background write, and the spot commands need the list, the
    // history and the write.
    m_spots = new ShownSpots(m_grid, session, this, this);
    m_background = new BackgroundWrite(session, this, this);
    m_undo = new UndoHistory(session, m_background, this, this);
    const auto setStatus = [this](const QString &text) { emit statusChanged(text); };
    m_spotCommands = new SpotCommands({this, m_grid, m_findBar, m_spots, session, setStatus,
                                       [this] { return regionForNewSpot(); }, m_undo, m_background},
                                      this);
    connect(m_spotCommands, &SpotCommands::spotAdded, this, &SpotsPage::showAddedSpot);
    m_regionCommands = new RegionCommands(this, m_tree, session, m_undo, this);
    m_recycleBin = new RecycleBinCommands({this, session, m_background, m_undo, setStatus}, this);
    PageCommands::addHistoryToMenus(*this);
    // A finished undo or redo step moves the grid to the spot it concerned, or stays on the
    // current one when it names none. While a background write is running nothing can be read yet,
    // so the id is kept for readListsAfterWrite(), which reloads the regions whatever `regions`
    // says.
    connect(m_undo, &UndoHistory::stepped, this, [this](const QString &spotId, bool regions, const QString &said) {
        CommandGuard::run([&] {
            m_noteAfterList = said;
            if (m_background->isRunning()) {
                m_spotAfterWrite = spotId; // read once it has ended
                return;
            }
            m_spots->refresh(spotId.isEmpty() ? m_grid->currentText(SpotList::kIdColumn) : spotId,
                             m_grid->currentRow());
            if (regions)
                m_regionCommands->loadRegions();
        });
    });
    // After the list's own line (ShownSpots writes it as the list is complete).
    connect(&m_spots->list(), &ShownList::finished, this, [this] {
        // The note is emptied as it is shown, so it follows one list and not the next ones as
        // well.
        if (!m_noteAfterList.isEmpty())
            emit statusChanged(std::exchange(m_noteAfterList, QString()));
    });
    // The note belonged to the list that was given up; without this a later, unrelated list would
    // show it.
    connect(&m_spots->list(), &ShownList::abandoned, this, [this] { m_noteAfterList.clear(); });
    connect(m_background, &BackgroundWrite::started, this, [this] {
        holdLists();
        holdCommands(false);
    });
    connect(m_background, &BackgroundWrite::ended, this, [this] {
        holdCommands(true);
        readListsAfterWrite();
    });
    connect(m_background, &BackgroundWrite::cancelled, this,
            [this] { emit statusChanged(QStringLiteral("已取消，没有做任何改动。")); });
    m_keyChange = new DirectoryKeyChange(m_spotCommands->changeKeyAction(), this, session, this);
    connect(m_keyChange, &DirectoryKeyChange::statusChanged, this, &SpotsPage::statusChanged);
    m_restore = new DirectoryRestore(this, session, m_keyChange, this);
    connect(m_restore, &DirectoryRestore::statusChanged, this, &SpotsPage::statusChanged);
    connect(m_restore, &DirectoryRestore::restored, this, [this] {
        // The steps so far are about rows the back-up has replaced.
        m_undo->clear();
        readFileAfresh([](int rows) { return QStringLiteral("钓场库已从备份恢复，共 %1 处钓场。").arg(rows); });
    });
    connect(session, &DirectorySession::replaced, this, &SpotsPage::followReplacedFile);
    connect(session, &DirectorySession::switched, this, [this] {
        // Name, place and note are taken now, because the status text is put together later, when
        // the number of rows is known.
        const bool onServer = m_session->isOnServer();
        const QString name = onServer ? m_session->shownName()
                                      : QDir::toNativeSeparators(m_session->connection()->settings().databasePath);
        const QString note = m_session->mayChange() ? QString() : ServerCommands::kReadOnlyNote;
        readFileAfresh([name, onServer, note](int rows) {
            // Both values go into one arg() call, so a directory name that itself contains “%2” is
            // not taken for the place of the row count.
            return (onServer ? QStringLiteral("已打开服务器上的钓场库 %1，共 %2 处钓场。")
                             : QStringLiteral("已打开钓场库“%1”，共 %2 处钓场。"))
                       .arg(ShownText::bounded(name), QString::number(rows))
                   + note;
        });
    });
    m_serverCommands = new ServerCommands(this, session, [this](const QString &text) { emit statusChanged(text); }, this);
    // Both menus offer them, so that they are there for a directory without
    // spots too; a command that cannot run says why in its tooltip.
    for (QMenu *menu : {m_spotCommands->menu(), m_regionCommands->menu()}) {
        menu->addSeparator();
        menu->addActions({m_serverCommands->openServerAction(), m_serverCommands->uploadAction()});
        menu->setToolTipsVisible(true);
    }
    m_live = new LiveRefresh({session, m_grid, m_spots, m_tree, m_regionCommands,
                              [this](const QString &text) { emit statusChanged(text); }},
                             this);
    // Made after all the command objects, as changingCommands() collects actions from the spot,
    // region, undo, restore and recycle bin commands.
    m_homeRules = std::make_unique<HomeRules>(
        session, HomeRules::Commands{m_spotCommands->changeKeyAction(), m_serverCommands->uploadAction(),
                                     m_restore->restoreAction(), changingCommands()});
    // The condition reads m_homeRules each time it is asked, so the rules have to exist before the
    // availability and outlive it.
    m_availability = PageCommands::makeAvailability(
        *this, [this](const QAction *action) { return m_homeRules->whyNot(action).isEmpty(); });
    m_availability->add(m_serverCommands->openServerAction(), CommandAvailability::Need::File);
    m_availability->add(m_serverCommands->uploadAction(), CommandAvailability::Need::File,
                        [this] { return m_homeRules->whyNot(m_serverCommands->uploadAction()).isEmpty(); });
    // The page and its commands wait while the session has let go of the file.
    connect(session, &DirectorySession::suspended, this, [this] { holdCommands(false); });
    connect(session, &DirectorySession::resumed, this, [this] { holdCommands(true); });
    // An import writes for long on a connection of its own: the readers stop
    // (their lists stay on show) and read again once it is done.
    connect(m_spotCommands, &SpotCommands::importWriting, this, [this] {
        m_spots->list().stop();
        m_regionCommands->list().stop();
    });
    connect(m_spotCommands, &SpotCommands::imported, this, &SpotsPage::showImported);
    // importWriting stopped both readers, so both are started again even though no row was
    // written.
    connect(m_spotCommands, &SpotCommands::importUndone, this, [this] {
        m_spots->list().reload();
        m_regionCommands->loadRegions();
    });
}

SpotsPage::~SpotsPage()
{
    // What decides the commands asks this page's home rules: it goes first,
    // before the page's parts, whose going may still move it.
    delete std::exchange(m_availability, nullptr);
    // Reset only after the availability, whose conditions call into it. Both pointers are null
    // from here on, and holdCommands() and explainCommands() test for that in case a signal still
    // reaches them.
    m_homeRules.reset();
}

// `held` tells whether the page may use the file: false disables the page, true enables it again.
// This is the opposite sense to holdLists(), which stops the readers.
void SpotsPage::holdCommands(bool held)
{
    // The focus is noted before setEnabled(false), since disabling the page takes the focus away
    // from its widgets. A focus outside the page is not noted.
    if (!held && isAncestorOf(QApplication::focusWidget()))
        m_focusBeforeHold = QApplication::focusWidget();
    setEnabled(held);
    // The availability is null until the constructor has made it and again during destruction.
    if (m_availability)
        m_availability->setFileHeld(held);
    if (held)
        explainCommands();
    // The keys go on where they were.
    if (held && m_focusBeforeHold)
        m_focusBeforeHold->setFocus();
}

// Runs as a write starts. The id is cleared here, so that the one readListsAfterWrite() finds can
// only come from a step of this write.
void SpotsPage::holdLists()
{
    m_spotAfterWrite.clear();
    m_spots->list().hold();
    m_regionCommands->list().hold();
}

void SpotsPage::readListsAfterWrite()
{
    CommandGuard::run([this] {
        // The hold set by holdLists() ends before anything is read again.
        m_spots->list().release();
        m_regionCommands->list().release();
        // The id a step left behind is used once. Without one, the spot that is current in the
        // grid is asked for again, along with its row.
        const QString spotId = std::exchange(m_spotAfterWrite, QString());
        m_spots->refresh(spotId.isEmpty() ? m_grid->currentText(SpotList::kIdColumn) : spotId, m_grid->currentRow());
        m_regionCommands->loadRegions();
    });
}

// isCheckingFile() tells who noticed the change. When neither list was checking, it was a command
// that ran into it, and the message adds that the operation was not carried out.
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
        // Only a list that was not checking is read here: if the spot list noticed the change,
        // just the regions are reloaded. The spot id is left empty because the file now there may
        // not hold that spot; the row number alone is passed.
        if (!spots.isCheckingFile())
            m_spots->refresh({}, m_grid->currentRow());
        if (!regions.isCheckingFile())
            m_regionCommands->loadRegions();
    });
}

// The actions handed to the home rules as those that change the directory. A new command that
// writes has to be added here for the rules to cover it; changing the key and uploading are handed
// over separately.
QList<QAction *> SpotsPage::changingCommands() const
{
    const RegionCommands *regions = m_regionCommands;
    const SpotCommands *spots = m_spotCommands;
    return {spots->addSpotAction(),        spots->modifySpotAction(),     spots->deleteSpotAction(),
            spots->deleteAtOnceAction(),   spots->importAction(),         regions->addRegionAction(),
            regions->modifyRegionAction(), regions->deleteRegionAction(), m_undo->undoAction(),
            m_undo->redoAction(),          m_restore->restoreAction(),    m_recycleBin->openBinAction()};
}

void SpotsPage::explainCommands()
{
    // The rules explain themselves before the availability reconsiders, since its conditions ask
    // those same rules. Either may be null while the page is being built or taken down.
    if (m_homeRules)
        m_homeRules->explain();
    if (m_availability)
        m_availability->reconsider();
}

// Starts over with the file the session has now: the regions and the first list are both read, and
// `status` makes the status line from the number of rows.
void SpotsPage::readFileAfresh(const std::function<QString(int rows)> &status)
{
    CommandGuard::run([&] {
        // Nothing of the file before carries over: no region of it is
        // focused, listed or kept for the next start.
        m_keyListDelay.stop();
        // Clearing the region to restore and the last listed one also keeps regionToRemember()
        // from returning an id that belongs to the former file.
        m_regionToRestore.clear();
        m_lastListedRegionId.clear();
        m_tree->selectionModel()->clearCurrentIndex();
        m_regionCommands->loadRegions();
        // `status` is captured by copy, because the list calls it when its rows are in and the
        // caller's function may be gone by then.
        m_spots->show(SpotList::firstList(), QStringLiteral("钓场资源"), [this, status](int rows) {
            // The note on the built-in key follows, for this file too.
            emit statusChanged(status(rows) + (isOnBuiltInKey() ? kBuiltInKeyNote : QString()));
        });
    });
}

void SpotsPage::loadLists()
{
    m_grid->setFont(designFont(9));
    // The regions are read once the spot list has opened: a file that cannot
    // be read leaves the tree empty. From then on the file under the name is
    // watched.
    auto *once = new QObject(this);
    // `once` is the context of all three connections, so deleting it ends them together: whichever
    // outcome comes first is the only one handled, and later lists do not trigger this again.
    connect(&m_spots->list(), &ShownList::started, once, [this, once] {
        delete once;
        m_session->watchFile();
        // The two calls after this one connect to the region list's `finished` only once the read
        // has been started, so they count on that signal coming later and not from within
        // loadRegions().
        m_regionCommands->loadRegions();
        // Connected before the removal of expired entries, and Qt calls slots in the order of
        // connection, so the remembered region is focused and listed first.
        restoreRegionOnceRead();
        removeExpiredOnceRead();
    });
    connect(&m_spots->list(), &ShownList::failed, once, [this, once] {
        delete once;
        emit firstListFailed();
    });
    // With `failing` set the connections stay, so that the `failed` signal can still reach its
    // handler. A list abandoned for another reason ends the wait.
    connect(&m_spots->list(), &ShownList::abandoned, once, [once](bool failing) {
        if (!failing)
            delete once;
    });
    m_spots->show(SpotList::firstList(), QStringLiteral("钓场资源"),
                  [this](int) { emit statusChanged(readyText(QStringLiteral("准备就绪。"))); });
}

void SpotsPage::removeExpiredOnceRead()
{
    auto *once = new QObject(this);
    // Deleting `once` makes this run for a single region list; later reloads of the tree do not
    // repeat the removal.
    connect(&m_regionCommands->list(), &ShownList::finished, once, [this, once] {
        delete once;
        // Said once the lists are read again after it.
        m_recycleBin->removeExpired([this](const QString &note) { m_noteAfterList = note; });
    });
    // If the region list is given up, the wait ends and the removal is not run.
    connect(&m_regionCommands->list(), &ShownList::abandoned, once, [once] { delete once; });
}

// Without a connection the answer is false, so no note on the key is shown.
bool SpotsPage::isOnBuiltInKey() const
{
    const Connection *connection = m_session->connection();
    return connection && connection->settings().key == Settings::defaultDatabaseKey();
}

// On the built-in key the first call returns the note and later ones return `text`, unless `again`
// asks for the note once more. The flag is set only when the key is the built-in one, as the test
// before it comes first. In a directory that may not be changed, the read-only note is added to
// `text` instead.
QString SpotsPage::readyText(const QString &text, bool again)
{
    // Said once a run, in place of the first list's own line (and of the
    // list that replaces it at start).
    const bool note = isOnBuiltInKey() && (!std::exchange(m_builtInKeyNoted, true) || again);
    if (!m_session->mayChange())
        return text + ServerCommands::kReadOnlyNote;
    return note ? kBuiltInKeyNote : text;
}

// Gives an empty id when there is no connection or the open directory is not the one at the
// current path, so that no region of another file is kept.
QString SpotsPage::regionToRemember() const
{
    // The next start opens the directory in the current folder.
    const Connection *connection = m_session->connection();
    return connection && DirectoryDatabase::isCurrentPath(connection->settings().databasePath) ? m_lastListedRegionId
                                                                                              : QString();
}

void SpotsPage::restoreRegionOnceRead()
{
    if (m_regionToRestore.isEmpty())
        return;
    auto *once = new QObject(this);
    // The ids in the tree are known only when the regions have been read, so the focus waits for
    // that. The spots are listed only if focusRegion() succeeds; otherwise the first list stays on
    // show.
    connect(&m_regionCommands->list(), &ShownList::finished, once, [this, once] {
        delete once;
        // Only while the user has not listed anything else meanwhile.
        if (m_lastListedRegionId.isEmpty() && m_tree->focusRegion(m_regionToRestore))
            listSpotsOfRegion(true);
    });
    // A region list that is given up ends the wait, so a later reload does not move the focus.
    connect(&m_regionCommands->list(), &ShownList::abandoned, once, [once] { delete once; });
}
