#pragma once

#include "core/database/connection.h"
#include "core/database/statement.h"

// A list to read: a statement that returns rows and the values of its named
// parameters. A directory on a server reads the same list with the same
// values through the statement in the server's language (serverSql), where
// that differs from the file's.
struct ListRequest {
    QString sql;
    SqlParams params;
    // Empty: the file's text serves the server as it is.
    QString serverSql;

    bool isEmpty() const { return sql.isEmpty(); }
    const QString &serverText() const { return serverSql.isEmpty() ? sql : serverSql; }
    // The text to run on `connection`.
    const QString &textFor(const Connection &connection) const { return connection.isServer() ? serverText() : sql; }
    bool operator==(const ListRequest &other) const = default;
};
