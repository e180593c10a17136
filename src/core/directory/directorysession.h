#pragma once

#include "core/directory/directorystore.h"

#include <memory>
#include <optional>

// The directory on show: the window's connection to its file (the list
// readers' connections are made like it), the store that runs the
// directory's statements on it, and the watch on which file the directory's
// name stands for. It tells what happens to the file by signals, which the
// window answers; it never calls into the window.
class DirectorySession : public QObject {
    Q_OBJECT
public:
    explicit DirectorySession(QObject *parent = nullptr);
    ~DirectorySession() override;

    void setConnection(Connection *connection)
    {
        m_store.setConnection(connection);
        m_mayChange.reset();
        emit connectionChanged();
        emit resumed();
    }
    Connection *connection() const { return m_store.connection(); }
    // Whether the directory lives on a server rather than in a file.
    bool isOnServer() const;
    // What the user reads as the directory's name: the file's path or the
    // server's address.
    QString shownName() const;
    DirectoryStore &store() { return m_store; }
    // Whether the user may change the directory: always for a file (its
    // permissions speak when a save fails); on a server, what the role
    // logged in may do there (DirectoryStore::mayChange), asked once for
    // each connection given. When the question fails, yes for now (it is
    // asked again next time; a refused write says why).
    bool mayChange();
    // Passes on what the directory's change feed heard deleted.
    void tellDeletedElsewhere(const QSet<QString> &spots, const QSet<QString> &regions)
    {
        emit deletedElsewhere(spots, regions);
    }

    // Goes over to another directory (a file, or one on a server), opened (and checked) by the
    // caller on `connection`, which the session keeps from now on: the
    // readers let go of the file shown so far, its connection closes,
    // `switched` is emitted (the lists to read are asked for then), and the
    // readers read on from the new file at `resumed`. The file under the new
    // name is watched from now on.
    void switchTo(std::unique_ptr<Connection> connection);

    // Notes which file the directory's name stands for now.
    void watchFile();
    // False, once, when the name has come to stand for another file than the
    // one noted (or for none): the connection closes, so that its next
    // statement opens the file that has the name now, and `replaced` is
    // emitted. A command that gets false does nothing: what it would act on
    // came from the other file. True before watchFile() and within a transaction.
    bool checkFile();

    // For work that must hold the file alone (a change of key, a restore):
    // the readers and the window's connection let go of it and the commands
    // wait, until resume() holds it again with the key the connection has by
    // then.
    void suspend();
    void resume();
    // Suspends, unless a job of the window other than the lists being read
    // uses the file (JobRegistry): false then, and the file stays held.
    bool suspendAlone();

signals:
    // The session works over another connection now (another directory,
    // given or switched to).
    void connectionChanged();
    // Another file has come under the directory's name and is read from now.
    void replaced();
    // The file is let go: the list readers close their connections.
    void suspended();
    // The file is held through connection(): when first given, and after a
    // suspension (a list cut off meanwhile is read again).
    void resumed();
    // Someone else deleted these spots or regions (keys) of a directory on
    // a server (told through deletedElsewhere): an editor open on one says so.
    void deletedElsewhere(const QSet<QString> &spots, const QSet<QString> &regions);
    // Another directory file is the one on show now (switchTo): the lists
    // shown so far belong to the file before.
    void switched();

private:
    DirectoryStore m_store;
    // The connection of a directory opened from the window; the one given
    // at start belongs to whoever made it.
    std::unique_ptr<Connection> m_opened;
    std::optional<bool> m_mayChange;
    bool m_watching = false;
};
