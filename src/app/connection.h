#pragma once

#include "app/sqliteapi.h"

#include <QHash>
#include <QString>
#include <memory>

// The one database connection (the designer's `unicon1`). It opens on first
// use, applies the key, checks that the file is a database it can read, and
// stays open until it is destroyed. The key is held here and nowhere else: it
// is never part of a message.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setProviderName(const QString &name) { m_providerName = name; }
    QString providerName() const { return m_providerName; }
    void setDatabase(const QString &path) { m_database = path; }
    QString database() const { return m_database; }
    // Option names are compared without regard to case: "EncryptionKey",
    // "ClientLibrary".
    void setSpecificOption(const QString &name, const QString &value);
    QString specificOption(const QString &name) const;
    bool hasSpecificOption(const QString &name) const;

    // Only the sample-database tool sets this; the program never creates a file.
    void setCreateDatabase(bool create) { m_createDatabase = create; }

    bool isConnected() const { return m_db != nullptr; }
    void open();
    void close();

    // Opens on demand.
    sqlite3 *handle();
    const std::shared_ptr<const SqliteApi> &api();

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs SQL text that may hold several statements and returns no rows.
    void executeScript(const QString &sql);

    // Throws the engine's current error message.
    [[noreturn]] void throwEngineError() const;

private:
    void runWithoutRows(const QByteArray &utf8);

    QString m_providerName;
    QString m_database;
    QHash<QString, QString> m_options; // keyed by lower-case name
    bool m_createDatabase = false;
    std::shared_ptr<const SqliteApi> m_api;
    sqlite3 *m_db = nullptr;
};
