#pragma once

#include "core/directory/directorystore.h"
#include "core/directory/regionlist.h"
#include "core/directory/spotlist.h"

#include <QSplitter>

class Connection;
class GridFindBar;
class QAction;
class QMenu;
class RegionTree;
class SpotGrid;

// The 钓场资源 page: the region tree beside the spot grid, the grid's popup
// menu, and the spot commands. It owns the directory's spot list, region list
// and store; the toolbar's commands land here.
class SpotsPage : public QSplitter {
    Q_OBJECT
public:
    explicit SpotsPage(QWidget *parent = nullptr);
    ~SpotsPage() override;

    void setConnection(Connection *connection);

    SpotList &spotList() { return m_spotList; }
    RegionList &regionList() { return m_regionList; }
    DirectoryStore &store() { return m_store; }
    RegionTree *regionTree() const { return m_tree; }
    SpotGrid *grid() const { return m_grid; }
    GridFindBar *findBar() const { return m_findBar; }
    QMenu *spotMenu() const { return m_spotMenu; }
    QAction *addSpotAction() const { return m_addSpotAction; }
    QAction *modifySpotAction() const { return m_modifySpotAction; }
    QAction *copyAddressAction() const { return m_copyAddressAction; }
    QAction *deleteSpotAction() const { return m_deleteSpotAction; }
    // At the end of the spot menu; their shortcuts (Ctrl+E, Ctrl+B) work
    // anywhere in the window that adds them.
    QAction *exportAction() const { return m_exportAction; }
    QAction *backUpAction() const { return m_backUpAction; }
    // What produced the list on show: a region's name, a search, the first list.
    QString listTitle() const { return m_listTitle; }

    // The first load, when the main window is first shown: every spot and
    // every region. Throws on failure; the caller's command shows it.
    void loadLists();

signals:
    // A text for the status line.
    void statusChanged(const QString &text);

public slots:
    void addSpot();
    void modifySpot();
    // Asks first.
    void deleteSpot();
    void deleteSpotWithoutAsking();
    void showFirstSpot();
    void showLastSpot();
    void searchSpots(const QString &text);
    void listSpotsOfRegion();
    void copySpotAddress();
    void showSpotSummary();
    void sortSpotsByAddTime(bool descending);
    // Writes the list as shown (every row of it) to an .xlsx or .csv file.
    void exportList();
    // Writes a checked copy of the whole directory to a file.
    void backUpDirectory();

private:
    void buildMenu();
    void showSpotMenu();
    // Asks for a file to write; empty when the user cancels. An existing
    // file is only chosen once the user agrees to replace it.
    QString askForTarget(const QString &caption, const QString &fileName, const QString &filter);

    DirectoryStore m_store;
    SpotList m_spotList;
    RegionList m_regionList;
    RegionTree *m_tree = nullptr;
    SpotGrid *m_grid = nullptr;
    GridFindBar *m_findBar = nullptr;
    QMenu *m_spotMenu = nullptr;
    QAction *m_addSpotAction = nullptr;
    QAction *m_modifySpotAction = nullptr;
    QAction *m_copyAddressAction = nullptr;
    QAction *m_deleteSpotAction = nullptr;
    QAction *m_exportAction = nullptr;
    QAction *m_backUpAction = nullptr;
    QString m_listTitle;
    QString m_lastFolder;
};
