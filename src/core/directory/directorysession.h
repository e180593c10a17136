#pragma once

#include "core/directory/directorystore.h"

// The directory on show: the window's connection to its file (the list
// readers' connections are made like it), the store that runs the
// directory's statements on it, and the watch on which file the directory's
// name stands for. It tells what happens to the file by signals, which the
// window answers; it never calls into the window.
class DirectorySession : public QObject {
    Q_OBJECT
public:
    explicit DirectorySession(QObject *parent = nullptr) : QObject(parent) {}

    void setConnection(Connection *connection)
    {
        m_store.setConnection(connection);
        emit connectionChanged();
        emit resumed();
    }
    Connection *connection() const { return m_store.connection(); }
    DirectoryStore &store() { return m_store; }

    // Notes which file the directory's name stands for now.
    void watchFile();
    // False, once, when the name has come to stand for another file than the
    // one noted (or for none): the connection closes, so that its next
    // statement opens the file that has the name now, and `replaced` is
    // emitted. A command that gets false does nothing: what it would act on
    // came from the other file. True before watchFile() and within a transaction.
    bool checkFile();

    // For work that must hold the file alone (a change of key): the readers
    // and the window's connection let go of it and the commands wait, until
    // resume() holds it again with the key the connection has by then.
    void suspend();
    void resume();

signals:
    // The session works over another connection now (another directory).
    void connectionChanged();
    // Another file has come under the directory's name and is read from now.
    void replaced();
    // The file is let go: the list readers close their connections.
    void suspended();
    // The file is held through connection(): when first given, and after a
    // suspension (a list cut off meanwhile is read again).
    void resumed();

private:
    DirectoryStore m_store;
    bool m_watching = false;
};
