#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DirectoryChangeFeed;
class DirectorySession;
class RegionCommands;
class RegionTree;
class ShownSpots;
class SpotGrid;
struct DirectoryChanges;

// Keeps the window up to date with a directory on a server that others
// change too: while the session shows one, a DirectoryChangeFeed listens
// to it, and each batch of changes made by other sessions reads the spot
// list on show and, when regions changed, the region tree again, each
// keeping its current row (the same spot, the same region), the nodes the
// user closed and where it was scrolled to; the status line says what
// happened. The window's own saves are left out (it reads again after
// them anyway). When the feed's session is lost the status line says so;
// when it is back everything is read again.
class LiveRefresh : public QObject {
    Q_OBJECT
public:
    struct Parts {
        DirectorySession *session;
        SpotGrid *grid;
        ShownSpots *spots;
        RegionTree *tree;
        RegionCommands *regions;
        std::function<void(const QString &)> setStatus;
    };
    explicit LiveRefresh(Parts parts, QObject *parent = nullptr);
    ~LiveRefresh() override;

    // Whether a feed listens now (a directory on a server is on show).
    bool isListening() const { return m_feed != nullptr; }

private:
    // A feed for the directory on show when it is on a server, none for a file.
    void follow();
    void show(const DirectoryChanges &changes);
    void readSpotsAgain(const QString &statusAfter);
    void readRegionsAgain();

    Parts m_parts;
    std::unique_ptr<DirectoryChangeFeed> m_feed;
    // The directory the feed listens to.
    QString m_feedFor;
};
