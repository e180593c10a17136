#pragma once

#include "core/database/sqliteapi.h"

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

    // Runs SQL text that may hold several statements and returns no rows.
    void executeScript(const QString &sql);

    // Throws the engine's current error message.
    [[noreturn]] void throwEngineError() const;

private:
    void runWithoutRows(const QByteArray &utf8);

    ConnectionSettings m_settings;
    std::shared_ptr<const SqliteApi> m_api;
    sqlite3 *m_db = nullptr;
};
