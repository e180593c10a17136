#pragma once

#include "core/database/rowblock.h"
#include "core/database/rowreader.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Connection;
class ServerStatement;
class SqliteApi;
struct sqlite3_stmt;

// Named text values for a statement's `:name` parameters.
using SqlParams = QList<QPair<QString, QString>>;

// One prepared statement on a connection. Every parameter is bound as text
// (names compared without regard to case; a parameter given no value is
// NULL); every column reads back as text, NULL as the empty text. It is
// finalized when it goes, so it holds no lock beyond its own life.
//
// On a directory on a server it is a ServerStatement beneath: prepared when
// made, run at the first next() or execute(); there one statement at a time
// may be running on a connection (its rows read to the end, or it gone or
// rebound, before the next runs).
class Statement {
public:
    // Prepares `sql` and binds `params`; throws DatabaseError when the text
    // is no statement or a value names no parameter of it.
    Statement(Connection &connection, const QString &sql, const SqlParams &params = {});
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Steps to the next row; false when there are no more. Throws
    // DatabaseError, or StoppedOnRequest when the connection's stop check
    // stopped it.
    bool next();
    // Steps to the end; returns the number of rows the statement changed.
    int execute();
    // Makes the statement ready to run again with other values, without
    // preparing it anew (for the same statement run many times over): every
    // parameter is cleared to NULL, then `params` are bound.
    void rebind(const SqlParams &params);

    QStringList columnNames() const;
    // -1 when there is no such column (case ignored).
    int columnIndex(const QString &name) const;
    // The current row, cell by cell.
    const RowReader &row() const { return *m_reader; }
    QString text(int column) const { return QString::fromUtf8(m_reader->cell(column)); }
    // The current row into `block`.
    void appendRowTo(RowBlock &block) const;

    // The named columns of the first row, the empty text for each when there
    // is no row. Throws DatabaseError when the result has no such column. On
    // a server the statement has ended then, leaving the session free.
    QStringList firstRow(const QStringList &columns);

private:
    void bind(const SqlParams &params);

    Connection &m_connection;
    std::unique_ptr<ServerStatement> m_server;
    std::shared_ptr<const SqliteApi> m_api;
    sqlite3_stmt *m_stmt = nullptr;
    std::optional<RowReader> m_reader;
    // The parameters' names without their mark, in lower case, by position.
    QStringList m_parameterNames;
};
