#pragma once

#include "core/database/statement.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

class ServerConnection;
struct pg_result;

// One statement on a server session, its rows read one at a time as they
// come (libpq's single-row mode: the first row is there as soon as the
// server sends it, and no more than a row is held beyond what the caller
// keeps). Every parameter is bound as text (the program's `:name`s, names
// compared without regard to case; a parameter given no value is NULL);
// every column reads back as text, NULL as the empty text.
//
// The statement is sent when it is made and has ended when it goes
// (cancelled on the server when its rows were not all read), so that the
// session is free for the next. A session runs one statement at a time: one
// must be read to its end, or gone, before the next is made on the same
// session (a DatabaseError otherwise).
class ServerStatement {
public:
    // Sends `sql` and waits for its first row (or its end). Throws
    // ServerError, DatabaseError (a value naming no parameter), or
    // StoppedOnRequest when the connection's stop check stopped it.
    ServerStatement(ServerConnection &connection, const QString &sql, const SqlParams &params = {});
    ~ServerStatement();
    ServerStatement(const ServerStatement &) = delete;
    ServerStatement &operator=(const ServerStatement &) = delete;

    // Steps to the next row; false when there are no more.
    bool next();
    // Reads to the end; returns the number of rows the statement changed
    // (or returned, for a SELECT).
    int execute();

    QStringList columnNames() const { return m_columnNames; }
    int columnCount() const { return int(m_columnNames.size()); }
    // -1 when there is no such column (case ignored).
    int columnIndex(const QString &name) const;

    // The current row, cell by cell, as libpq holds it (valid until next()):
    // what RowBlock::append takes without another copy.
    const QList<QByteArrayView> &cells() const { return m_cells; }
    QByteArrayView cell(int column) const { return m_cells.value(column); }
    QString text(int column) const { return QString::fromUtf8(cell(column)); }

    // The named columns of the first row, the empty text for each when there
    // is no row. Throws DatabaseError when the result has no such column.
    QStringList firstRow(const QStringList &columns);

private:
    // The connection's next row as the current one; false at the end.
    bool takeResult();

    ServerConnection &m_connection;
    pg_result *m_result = nullptr;
    // The first row, read when the statement was made, not yet handed out.
    bool m_pending = false;
    bool m_ended = false;
    QStringList m_columnNames;
    QList<QByteArrayView> m_cells;
    int m_changed = 0;
};
