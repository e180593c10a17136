#pragma once

#include "core/database/connection.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// What other sessions changed in a directory on a server, gathered over a
// short while.
struct DirectoryChanges {
    bool spots = false;   // rows of fish
    bool regions = false; // rows of qy
    // The feed's session came back after it was lost: whatever changed
    // meanwhile went unheard, so everything may have.
    bool everything = false;
    // Row changes announced (a change announced twice counts twice).
    int rows = 0;
    // The server processes of the sessions that made them.
    QSet<int> senders;
    // The keys of the spots and regions deleted.
    QSet<QString> deletedSpots;
    QSet<QString> deletedRegions;

    bool any() const { return spots || regions || everything; }
};
Q_DECLARE_METATYPE(DirectoryChanges)

class ChangeListener;

// Hears every change made to a directory on a server: the directory's
// triggers announce each row written on the channel kChannel, and a
// session of the feed's own, on a thread of its own, LISTENs there. What
// comes within kGatherMs of the first change is told at once, as one
// DirectoryChanges (changed, on the thread that made the feed). A session
// that ends (the server stopped, the connection was killed) is said once
// (lost), then made again after 1, 2, 5, 10 and then every 30 seconds;
// once it is back, listening(true) and a change of everything follow.
// Connecting never holds up the thread that made the feed.
class DirectoryChangeFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int kGatherMs = 250;
    static inline const QString kChannel = QStringLiteral("tenkaro_changes");

    explicit DirectoryChangeFeed(ConnectionSettings settings, QObject *parent = nullptr);
    ~DirectoryChangeFeed() override;

signals:
    void changed(const DirectoryChanges &changes);
    // A session listens: the first, or (`again`) one after a loss.
    void listening(bool again);
    // The session ended, or could not start; `why` says so in Chinese.
    void lost(const QString &why);

private:
    QThread m_thread;
    std::shared_ptr<std::atomic_bool> m_stopping = std::make_shared<std::atomic_bool>(false);
};
