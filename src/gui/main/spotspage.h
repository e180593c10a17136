#pragma once

#include <QList>
#include <QPointer>
#include <QSplitter>
#include <QTimer>

#include <memory>

class BackgroundWrite;
class QAction;
class CommandAvailability;
class DirectoryKeyChange;
class DirectoryRestore;
class DirectorySession;
class GridFindBar;
class HomeRules;
class LiveRefresh;
class RecycleBinCommands;
class RegionCommands;
class RegionTree;
class ServerCommands;
class ShownSpots;
class SortMenu;
class SpotCommands;
class SpotGrid;
class UndoHistory;

// The 钓场资源 page: the region tree beside the spot grid. It owns the list
// of spots on show, the spot and region commands, the undo history, the
// recycle bin and the change of the directory's key, answers what the directory's session says of the file,
// and lists the spots of a region when its node is clicked, when Enter or Space is pressed on it, or a moment
// after the arrow keys have stopped on it (holding a key down does not read
// a list for every node passed).
class SpotsPage : public QSplitter {
    Q_OBJECT
public:
    explicit SpotsPage(DirectorySession *session, QWidget *parent = nullptr);
    ~SpotsPage() override;

    DirectorySession *session() const { return m_session; }
    RegionTree *regionTree() const { return m_tree; }
    SpotGrid *grid() const { return m_grid; }
    GridFindBar *findBar() const { return m_findBar; }
    ShownSpots *shownSpots() const { return m_spots; }
    SpotCommands *spotCommands() const { return m_spotCommands; }
    RegionCommands *regionCommands() const { return m_regionCommands; }
    ServerCommands *serverCommands() const { return m_serverCommands; }
    LiveRefresh *liveRefresh() const { return m_live; }
    DirectoryKeyChange *keyChange() const { return m_keyChange; }
    DirectoryRestore *restore() const { return m_restore; }
    // Which commands may run now; the window tells it which page is on show.
    CommandAvailability *availability() const { return m_availability; }
    // The list's order, chosen from the keyboard.
    SortMenu *sortMenu() const { return m_sortMenu; }
    UndoHistory *undoHistory() const { return m_undo; }
    RecycleBinCommands *recycleBin() const { return m_recycleBin; }
    BackgroundWrite *backgroundWrite() const { return m_background; }
    // Whether the list on show (or being read) is the search for `typed`.
    bool showsSearchFor(const QString &typed) const;

    // The first load, when the main window is first shown: every spot, then,
    // once that list has started (the file opened), every region. Once the
    // spots are listed, a directory still on the built-in key says so in the
    // status line (kBuiltInKeyNote), else "准备就绪。". Once the regions are
    // read too, what has stayed in the recycle bin too long is removed.
    void loadLists();
    static const QString kBuiltInKeyNote;
    // The region to list once the regions are first read (the one listed
    // last in the run before); nothing when it is no longer there.
    void setRegionToRestore(const QString &regionId) { m_regionToRestore = regionId; }
    // The key of the region whose spots were listed last; empty for none.
    QString lastListedRegionId() const { return m_lastListedRegionId; }
    // The same, to be listed at the next start: none while another file
    // than the directory in the current folder is on show.
    QString regionToRemember() const;
    // How long the focused node has to stay before its spots are listed.
    static constexpr int kKeyListDelayMs = 300;
    bool isKeyListPending() const { return m_keyListDelay.isActive(); }

signals:
    // A text for the status line.
    void statusChanged(const QString &text);
    // The first list could not be read (the directory's file did not open,
    // or is not one); the failure has been shown.
    void firstListFailed();

public slots:
    // Lists the spots whose name or short code contains `typed`, blanks at
    // either end left out.
    void searchSpots(const QString &typed);
    void listSpotsOfRegion();
    void showSpotSummary();
    // Orders the list by a grid column (ascending or descending); every
    // list after it comes in the same order.
    void sortSpots(int column, Qt::SortOrder order);
    // Makes a spot the grid's current row: in the list on show when it is
    // there, else with its region listed.
    void showSpot(const QString &regionId, const QString &spotId);

private:
    // After an import: the tree read again and the list of the region the
    // rows went into, or every spot when they went into several.
    void showImported(const QString &regionId);
    // Lists the focused region; `currentSpotId`: the spot made current.
    void listSpotsOfRegion(bool firstOfRun, const QString &currentSpotId = {});
    // After an add: the region the spot went into listed, the spot current.
    void showAddedSpot(const QString &regionId, const QString &spotId);
    // The region the spot editor opens with: the focused node's (or the one
    // listed last), but while a search is on show the current row's.
    QPair<QString, QString> regionForNewSpot();
    // The status line's text, or once a run the note on the built-in key
    // (`again`: also when it has been said).
    QString readyText(const QString &text, bool again = false);
    bool isOnBuiltInKey() const;
    void restoreRegionOnceRead();
    // Once the regions are first read: the recycle bin's clean-up.
    void removeExpiredOnceRead();
    // Another program has put a file under the directory's name: the user is
    // told, and the lists are read again from it (but for the one about to
    // be read).
    void followReplacedFile();
    // Another file is on show (the session went over to one, or a back-up
    // was put in place): its regions and its first list are read, the
    // status line says `status` of its rows.
    void readFileAfresh(const std::function<QString(int rows)> &status);
    // Every command that changes the directory, which a member who may only
    // look at a server's directory cannot run.
    QList<QAction *> changingCommands() const;
    // Each command that cannot run here says why in its tooltip.
    void explainCommands();
    // The commands wait (and the page with them) while the file is let go or
    // another connection writes for long.
    void holdCommands(bool held);
    // Before and after a long write on another connection: the lists wait,
    // then are read again with what it wrote.
    void holdLists();
    void readListsAfterWrite();

    DirectorySession *m_session;
    RegionTree *m_tree = nullptr;
    SpotGrid *m_grid = nullptr;
    GridFindBar *m_findBar = nullptr;
    ShownSpots *m_spots = nullptr;
    SpotCommands *m_spotCommands = nullptr;
    RegionCommands *m_regionCommands = nullptr;
    DirectoryKeyChange *m_keyChange = nullptr;
    DirectoryRestore *m_restore = nullptr;
    CommandAvailability *m_availability = nullptr;
    SortMenu *m_sortMenu = nullptr;
    ServerCommands *m_serverCommands = nullptr;
    LiveRefresh *m_live = nullptr;
    std::unique_ptr<HomeRules> m_homeRules;
    BackgroundWrite *m_background = nullptr;
    UndoHistory *m_undo = nullptr;
    RecycleBinCommands *m_recycleBin = nullptr;
    // The spot made current once a long write has ended (an undo's), if any.
    QString m_spotAfterWrite;
    QPointer<QWidget> m_focusBeforeHold;
    // For the status line once the list read again is there.
    QString m_noteAfterList;
    bool m_builtInKeyNoted = false;
    QTimer m_keyListDelay;
    QString m_regionToRestore;
    QString m_lastListedRegionId;
};
