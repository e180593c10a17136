#pragma once

#include "core/directory/directorystore.h"

#include <QSplitter>

class Connection;
class DirectoryKeyChange;
class GridFindBar;
class ProgressStrip;
class RegionCommands;
class RegionTree;
class ShownSpots;
class ShownList;
class SpotCommands;
class SpotGrid;

// The 钓场资源 page: the region tree beside the spot grid. It owns the
// directory's store, the list of spots on show, the spot and region commands
// and the change of the directory's key, and lists the spots of a region when
// its node is clicked.
class SpotsPage : public QSplitter {
    Q_OBJECT
public:
    explicit SpotsPage(QWidget *parent = nullptr);
    ~SpotsPage() override;

    // Lists are read over connections of their own made like this one.
    void setConnection(Connection *connection);
    void setProgressStrip(ProgressStrip *strip);

    DirectoryStore &store() { return m_store; }
    RegionTree *regionTree() const { return m_tree; }
    SpotGrid *grid() const { return m_grid; }
    GridFindBar *findBar() const { return m_findBar; }
    ShownSpots *shownSpots() const { return m_spots; }
    SpotCommands *spotCommands() const { return m_spotCommands; }
    RegionCommands *regionCommands() const { return m_regionCommands; }
    DirectoryKeyChange *keyChange() const { return m_keyChange; }
    // What produced the list on show: a region's name, a search, the first list.
    QString listTitle() const;

    // The first load, when the main window is first shown: every spot, then,
    // once that list has started (the file opened), every region. Once the
    // spots are listed, a directory still on the built-in key says so in the
    // status line (kBuiltInKeyNote), else "准备就绪。".
    void loadLists();
    static const QString kBuiltInKeyNote;

signals:
    // A text for the status line.
    void statusChanged(const QString &text);
    // The first list could not be read (the directory's file did not open,
    // or is not one); the failure has been shown.
    void firstListFailed();

public slots:
    void searchSpots(const QString &text);
    void listSpotsOfRegion();
    void showSpotSummary();
    void sortSpotsByAddTime(bool descending);
    // After an import: the tree read again and the list of the region the
    // rows went into, or every spot when they went into several.
    void showImported(const QString &regionId);

private:
    // When another program has put a file under the directory's name since
    // it was last looked at: the window's connection goes over to it, the
    // user is told, and the lists are read again from it (but for
    // `loading`, which is about to be). True then.
    bool followReplacedFile(const ShownList *loading);
    // While the directory's key changes: the file let go and the commands
    // waiting, then held again with the key the connection has by then.
    void letGoOfDirectory();
    void holdDirectoryAgain();
    void setDirectoryCommandsEnabled(bool enabled);

    DirectoryStore m_store;
    RegionTree *m_tree = nullptr;
    SpotGrid *m_grid = nullptr;
    GridFindBar *m_findBar = nullptr;
    ShownSpots *m_spots = nullptr;
    SpotCommands *m_spotCommands = nullptr;
    RegionCommands *m_regionCommands = nullptr;
    DirectoryKeyChange *m_keyChange = nullptr;
    bool m_builtInKeyNoted = false;
};
