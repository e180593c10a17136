#pragma once

#include "core/database/likepattern.h"
#include "core/database/sqliteapi.h"
#include "core/server/serveraddress.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ServerConnection;
class ServerCredentials;

// Where a connection goes and how it opens.
struct ConnectionSettings {
    QString databasePath;
    // Applied with sqlite3_key; empty means a plain file.
    QString key;
    // The engine's shared library, looked for beside the executable first.
    QString clientLibrary = QStringLiteral("db.db");
    // Only the tool that writes a new directory file sets this; the program
    // never creates a file.
    bool createIfMissing = false;
    // Connections that only read (the list readers) open the file read-only.
    bool readOnly = false;
    // Up to how many bytes of decrypted pages the connection may keep between
    // statements (see PageCache); 0 keeps the engine's default cache.
    qint64 pageCacheBudgetBytes = 0;

    // Set: the directory lives in a database on a PostgreSQL server at this
    // address instead, and the file's settings above are not used (but
    // readOnly: every transaction of a reader is read-only there too).
    std::optional<ServerAddress> server;
    // The password the server is logged in to with, when it asks for one
    // (none: it is asked nothing, and a server that wants one refuses).
    std::shared_ptr<const ServerCredentials> credentials;
    bool isServer() const { return server.has_value(); }
    // What the user reads as the directory's name: the file's path, or the
    // server's address (never its password).
    QString shownName() const;
};

// One database connection. It opens on first use, applies the key, checks that
// the file is a database it can read, and stays open until it is destroyed.
// The key is held in its settings and nowhere else: it is never part of a
// message. A connection is used by one thread at a time.
//
// A lock that another program holds is waited for, up to kBusyWaitMs, before
// a statement gives up with "in use" (SQLITE_BUSY): long enough for another
// program's short read or write to end, short enough that a save on the
// window's thread does not seem to hang. The stop check is asked while it
// waits, so a list that is no longer wanted stops waiting at once.
//
// A directory on a server has the same statements, transactions and stop
// check through a ServerConnection beneath (server()); what only a file has
// (its key, its engine's handle, the online back-up, the watch on its name)
// is refused there as a mistake of the program, or, for the watch, is
// simply never replaced.
class Connection {
public:
    static constexpr int kBusyWaitMs = 3000;

    explicit Connection(ConnectionSettings settings = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // What another connection to the same file opens with (a worker thread's
    // reader, a back-up's copy): the same file, key and engine.
    const ConnectionSettings &settings() const { return m_settings; }

    bool isConnected() const;
    bool isServer() const { return m_server != nullptr; }
    // The session beneath a directory on a server; null for a file.
    ServerConnection *server() const { return m_server.get(); }
    // A refusal's words from the engine go to the log.
    void open();
    // The same without the log, for a key that may well be wrong (KeyProbe).
    void openWithoutLog();
    void close();
    // From now on the file is opened with `key` (after its key was changed):
    // the connection closes and opens again with it on first use.
    void setKey(const QString &key);

    // Whether the file's name now stands for another file than the one noted
    // when the connection first opened, or by noteFile(): another program
    // renamed a file over it, or moved or deleted it. False before either.
    bool fileWasReplaced() const;
    // Notes which file the name stands for now.
    void noteFile();
    // When the file was replaced: closes, so that the next statement opens
    // the file that has the name now, notes that one and returns true.
    bool followFile();

    // Opens on demand. A file's only.
    sqlite3 *handle();
    const std::shared_ptr<const SqliteApi> &api();

    // Asked every few thousand engine steps while a statement runs, inside
    // long LIKE matches, and while it waits for a lock (always on the
    // connection's own thread); true stops the statement, which then fails
    // with StoppedOnRequest. It must only read flags: no statement, no
    // events. Empty: nothing stops statements.
    void setStopCheck(std::function<bool()> shouldStop);
    // On a server: how long connecting, or a wait for the server's next
    // answer, may keep the caller waiting before the session is given up
    // (ServerConnection::setPatience), for the window's own connection; 0,
    // as made: no limit of the program's own. Nothing on a file, whose
    // waits for locks have their limit (kBusyWaitMs).
    void setPatience(int milliseconds);
    // For work between statements (a loop over many short ones, which the
    // engine's own asks never reach): throws StoppedOnRequest when the stop
    // check says to stop.
    void stopIfAsked();

    // A deferred transaction on a file; on a server one of READ COMMITTED,
    // or, on a reader, a snapshot (REPEATABLE READ): what it reads agrees.
    void startTransaction();
    // One that holds the right to write at once, so that what is read inside
    // stays true until the commit: the file's write lock; on a server a lock
    // on both tables that other writers wait for and readers do not.
    void startWriteLockedTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Copies the whole database, as it is at one moment, into `target` (an
    // open connection to another file) with the engine's online back-up. The
    // stop check is asked between steps of a few hundred pages. Within a
    // read transaction of this connection the copy is of that transaction's
    // moment; without one, another program's change starts it over.
    void copyInto(Connection &target);

    // Runs SQL text that may hold several statements and returns no rows.
    void executeScript(const QString &sql);

    // Throws the engine's current error as a DatabaseError that says, in
    // Chinese, which file failed and why (the engine's own words are its
    // detail); StoppedOnRequest when the statement was stopped.
    [[noreturn]] void throwEngineError() const;

private:
    void runWithoutRows(const QByteArray &utf8);
    // The mistake of asking a server for what only a file has.
    void refuseOnServer() const;
    [[noreturn]] void raise(int resultCode, const QString &engineText) const;
    void openFile(const QString &path);
    bool askToStop() noexcept;
    static int onBusy(void *self, int timesBefore);

    ConnectionSettings m_settings;
    std::unique_ptr<ServerConnection> m_server;
    std::shared_ptr<const SqliteApi> m_api;
    sqlite3 *m_db = nullptr;
    std::function<bool()> m_shouldStop;
    // What the LIKE function asks inside long matches.
    LikePattern::Stop m_likeStop{[](void *self) { return static_cast<Connection *>(self)->askToStop(); }, this};
    // The file, its path made absolute.
    QString m_path;
    // Which file the name stood for when noted: its device and inode, zeros
    // for none. A file renamed over the name has another, while a connection
    // that has the old file open keeps reading the old one.
    std::optional<std::pair<quint64, quint64>> m_file;
    // A lock being waited for, and whether the stop check ended the wait.
    QElapsedTimer m_waitingSince;
    mutable bool m_stoppedWaiting = false;
};
