#pragma once

#include "core/database/sqliteapi.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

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
    // Up to how many bytes of decrypted pages the connection may keep between
    // statements (see PageCache); 0 keeps the engine's default cache.
    qint64 pageCacheBudgetBytes = 0;
};

// One database connection. It opens on first use, applies the key, checks that
// the file is a database it can read, and stays open until it is destroyed.
// The key is held here and nowhere else: it is never part of a message.
class Connection {
public:
    explicit Connection(ConnectionSettings settings = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;


    // Marks the time a statement runs on the connection: from the outermost
    // scope's start, a running statement tells the progress observer how long
    // it has been going. A statement started while the observer itself runs
    // (from an event it lets through) is refused.
    class Work {
    public:
        explicit Work(Connection &connection);
        ~Work();
        Work(const Work &) = delete;
        Work &operator=(const Work &) = delete;

    private:
        Connection &m_connection;
    };
    bool isBusy() const { return m_workDepth > 0; }

    // Watches statements that run long. The window implements it to show
    // that work goes on and to let the user stop it.
    class Observer {
    public:
        virtual ~Observer() = default;
        // Called every few thousand steps of a running statement with the
        // time the work has taken so far; true stops the statement, which
        // then fails with StatementCancelled. It must not run statements.
        virtual bool stillRunning(qint64 elapsedMs) = 0;
        // Called when the work has ended, however it ended.
        virtual void finished() noexcept = 0;
    };
    void setObserver(Observer *observer) { m_observer = observer; }

    bool isConnected() const { return m_db != nullptr; }
    void open();
    void close();

    // Opens on demand.
    sqlite3 *handle();
    const std::shared_ptr<const SqliteApi> &api();

    void startTransaction();
    void commit();
    void rollback();
    // Rolls back an open transaction after a failure that is already being
    // reported: a failing rollback adds nothing to it.
    void rollbackQuietly() noexcept;
    bool inTransaction() const;

    // Copies the whole database, as it is at one moment, into `target` (an
    // open connection to another file) with the engine's online back-up.
    void copyInto(Connection &target);

    // Runs SQL text that may hold several statements and returns no rows.
    void executeScript(const QString &sql);

    // Throws the engine's current error message; StatementCancelled when the
    // statement was stopped.
    [[noreturn]] void throwEngineError() const;
    [[noreturn]] void throwError(int resultCode) const;

private:
    void runWithoutRows(const QByteArray &utf8);
    void refuseUnencryptedFile(const QString &path) const;
    void installHandlers();
    void sizePageCache(const QString &path);
    static int onProgress(void *self);

    ConnectionSettings m_settings;
    std::shared_ptr<const SqliteApi> m_api;
    sqlite3 *m_db = nullptr;
    Observer *m_observer = nullptr;
    int m_workDepth = 0;
    bool m_observing = false;
    QElapsedTimer m_workClock;
};
