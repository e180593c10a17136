#pragma once

#include "core/database/connection.h"
#include "support/privateserver.h"

#include <QString>
#include <QStringList>

// A directory on a test's private server: a database of its own there, made
// with the program's schema and filled with the rows of a file fixture (the
// same SQL text as Fixture takes), copied over by the program's upload. The
// database stays until the server goes.
class ServerFixture {
public:
    explicit ServerFixture(PrivateServer &server, const QString &sql = {});

    const QString &database() const { return m_database; }
    QString uri(const QString &user = PrivateServer::kAdmin) const { return m_server.uri(user, m_database); }
    // A connection's settings for the directory, as `user`.
    ConnectionSettings settings(const QString &user = PrivateServer::kAdmin) const;

    // Runs `sql` as the superuser; fails the test when it fails.
    void exec(const QString &sql) const;
    // The first column of every row of `sql`, joined by "|", as the superuser.
    QString column(const QString &sql) const;

private:
    PrivateServer &m_server;
    QString m_database;
};
