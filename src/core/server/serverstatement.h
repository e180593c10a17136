#pragma once

#include "core/database/statement.h"
#include "core/server/serversql.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <deque>
#include <exception>

class ServerConnection;
struct pg_result;

// One statement on a server session, prepared when it is made (so that its
// columns are known, as after SQLite's prepare) and run when its rows are
// first asked for, its rows then read one at a time as they come (libpq's
// single-row mode: the first row is there as soon as the server sends it,
// and no more than a row is held beyond what the caller keeps). Every
// parameter is bound as text (the program's `:name`s, names compared without
// regard to case; a parameter given no value is NULL); every column reads
// back as text, NULL as the empty text.
//
// Keys are integers on the server, where a file takes any text: a value
// bound where the server expects an integer and that is none (the empty
// text of a region without parent, say) is bound as NULL, so that it
// matches no row, as it matches none on a file, and is stored as NULL,
// which reads back as the empty text.
//
// A session runs one statement at a time; when another statement needs it
// while this one's rows are still coming, this one first reads the rest of
// them into memory (as few as are left), so that statements may be stepped
// in turns as on a file. A statement that goes with rows unread is
// cancelled on the server.
class ServerStatement {
public:
    // Prepares `sql`. Throws ServerError, DatabaseError (a value naming no
    // parameter), or StoppedOnRequest when the connection's stop check
    // stopped connecting.
    ServerStatement(ServerConnection &connection, const QString &sql, const SqlParams &params = {});
    ~ServerStatement();
    ServerStatement(const ServerStatement &) = delete;
    ServerStatement &operator=(const ServerStatement &) = delete;

    // Runs the statement the first time; steps to the next row; false when
    // there are no more.
    bool next();
    // Reads to the end; returns the number of rows the statement changed
    // (or returned, for a SELECT).
    int execute();
    // Ready to run again, every parameter NULL but `params`.
    void rebind(const SqlParams &params);
    // Whatever is left of a run, dropped: next() says there are no more rows.
    void finish() noexcept;

    const QStringList &columnNames() const { return m_columnNames; }
    int columnCount() const { return int(m_columnNames.size()); }

    // The current row, cell by cell, as libpq holds it (valid until next()):
    // what RowBlock::append takes without another copy.
    const QList<QByteArrayView> &cells() const { return m_cells; }
    QByteArrayView cell(int column) const { return m_cells.value(column); }
    QString text(int column) const { return QString::fromUtf8(cell(column)); }

private:
    friend class ServerConnection;
    // Reads what is left of the run into memory: the session is free then.
    void keepRest();
    void bind(const SqlParams &params);
    void send();
    // The connection's next row as the current one; false at the end.
    bool takeResult();

    enum class State { Ready, Running, Kept, Ended };

    ServerConnection &m_connection;
    ServerSql::Translated m_translated;
    ServerSql::Values m_values;
    std::vector<unsigned> m_parameterTypes;
    QStringList m_columnNames;
    State m_state = State::Ready;
    pg_result *m_result = nullptr;
    // The rows that came after keepRest(), and the failure that ended them.
    std::deque<pg_result *> m_kept;
    std::exception_ptr m_keptFailure;
    QList<QByteArrayView> m_cells;
    int m_changed = 0;
};
