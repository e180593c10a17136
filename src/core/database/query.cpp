/*
 * Turns SQL text and parameter values into rows held in a RowStore. Opening, executing, visiting
 * and resuming each get a fresh statement from prepareAndBind, and lists are then stepped by
 * readRows. m_stmt and m_released together tell whether a list has more to give: a held statement,
 * one put away by the timer, or neither once the end was reached. Old rows are replaced between
 * aboutToReset and resetDone, so listeners must drop what points into them at the first signal.
 */
#include "core/database/query.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/rowreader.h"
#include "core/database/sqltext.h"

#include <algorithm>

Query::Query(QObject *parent) : QObject(parent)
{
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(kReleaseAfterMs);
    connect(&m_releaseTimer, &QTimer::timeout, this, [this] {
        if (!m_stmt)
            return;
        if (m_connection && m_connection->isBusy()) {
            m_releaseTimer.start(); // the connection is in use; try again later
            return;
        }
        finishStatement();
        m_released = true;
    });
}

Query::~Query()
{
    finishStatement();
}

void Query::setConnection(Connection *connection)
{
    // The held statement belongs to the old connection, so it must be finalized before the pointer
    // changes. The text and the parameters stay and can be opened on the new one.
    close();
    m_connection = connection;
}

void Query::setSql(const QString &sql)
{
    m_sql = sql;
    m_paramNames = SqlText::parameterNames(sql);
    QHash<QString, QString> kept;
    for (const QString &name : std::as_const(m_paramNames))
        if (m_params.contains(name))
            kept.insert(name, m_params.value(name));
    m_params = kept;
}

void Query::setParam(const QString &name, const QString &value)
{
    const QString key = name.toLower();
    if (!m_paramNames.contains(key))
        throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    m_params.insert(key, value);
}

QString Query::param(const QString &name) const
{
    return m_params.value(name.toLower());
}

void Query::throwStepError(int rc)
{
    m_connection->throwError(rc);
}

sqlite3_stmt *Query::prepareAndBind()
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("Query has no connection"));
    sqlite3 *db = m_connection->handle();
    m_api = m_connection->api();
    const QByteArray text = m_sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (m_api->prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        m_connection->throwEngineError();
    // The engine reports success but gives no statement when the text is empty or holds only
    // comments.
    if (!stmt)
        throw DatabaseError(QStringLiteral("Query has no statement"));
    const int count = m_api->bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = m_api->bind_parameter_name(stmt, i);
        // The name comes with its prefix character, as in ":id", which is skipped to match the
        // stored key "id"; a bare "?" has no name.
        const QString name = rawName ? QString::fromUtf8(rawName + 1).toLower() : QString();
        int rc;
        const auto it = m_params.constFind(name);
        if (it == m_params.constEnd()) {
            rc = m_api->bind_null(stmt, i);
        } else {
            const QByteArray value = it->toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the bytes, because `value` is gone before the
            // statement is stepped.
            rc = m_api->bind_text(stmt, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            m_api->finalize(stmt);
            m_connection->throwEngineError();
        }
    }
    return stmt;
}

void Query::open()
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("Query has no connection"));
    const Connection::Work work(*m_connection);
    sqlite3_stmt *stmt = prepareAndBind();
    RowStore rows;
    QStringList names;
    bool done = false;
    try {
        names = RowReader::columnNames(*m_api, stmt);
        rows.reset(int(names.size()));
        done = readRows(stmt, rows, m_fetchAll ? -1 : kFetchBlock);
    } catch (...) {
        m_api->finalize(stmt);
        throw;
    }
    // Only now, with the new rows in hand, does the old list go.
    emit aboutToReset();
    // Must come before m_stmt takes the new statement, or the old one could no longer be
    // finalized.
    finishStatement();
    if (done)
        m_api->finalize(stmt);
    else
        m_stmt = stmt;
    m_released = false;
    m_active = true;
    m_fieldNames = names;
    m_rows = std::move(rows);
    m_current = m_rows.rowCount() > 0 ? 0 : -1;
    emit resetDone();
    emit currentRowChanged(m_current);
    releaseStatementWhenIdle();
}

void Query::openStatement(const QString &sql, const QHash<QString, QString> &params, bool fetchAll)
{
    const QString oldSql = m_sql;
    const QHash<QString, QString> oldParams = m_params;
    const bool oldFetchAll = m_fetchAll;
    try {
        setSql(sql);
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            setParam(it.key(), it.value());
        m_fetchAll = fetchAll;
        open();
    } catch (...) {
        // Put back directly and not through setSql, which would filter the new values rather than
        // bring back the old ones. The rows need no restoring, as open touches them only after its
        // reads succeed.
        m_sql = oldSql;
        m_paramNames = SqlText::parameterNames(oldSql);
        m_params = oldParams;
        m_fetchAll = oldFetchAll;
        throw;
    }
}

void Query::close()
{
    m_releaseTimer.stop();
    m_released = false;
    if (!m_active && !m_stmt)
        return;
    emit aboutToReset();
    finishStatement();
    m_active = false;
    m_fieldNames.clear();
    m_rows.reset(0);
    m_current = -1;
    emit resetDone();
    emit currentRowChanged(m_current);
}

int Query::execute()
{
    close();
    if (!m_connection)
        throw DatabaseError(QStringLiteral("Query has no connection"));
    const Connection::Work work(*m_connection);
    sqlite3_stmt *stmt = prepareAndBind();
    int rc;
    while ((rc = m_api->step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        m_api->finalize(stmt);
        throwStepError(rc);
    }
    m_api->finalize(stmt);
    return m_api->changes(m_connection->handle());
}

void Query::refresh()
{
    const int idField = fieldIndex(QStringLiteral("id"));
    const bool hadRow = m_active && m_current >= 0 && idField >= 0;
    // A copy, since the view points into rows that open is about to free.
    const QByteArray currentId = hadRow ? m_rows.utf8(m_current, idField).toByteArray() : QByteArray();

    open();
    if (!hadRow || m_rows.rowCount() == 0)
        return;
    const int newIdField = fieldIndex(QStringLiteral("id"));
    if (newIdField < 0)
        return;
    int row = 0;
    // For an id now at row 40, rows 0 to 29 are searched, fetchMore adds 30 to 59, and the search
    // goes on from 30. The loop ends because a fetch either adds rows or finds the end, after
    // which canFetchMore is false.
    for (;;) {
        for (; row < m_rows.rowCount(); ++row) {
            if (m_rows.utf8(row, newIdField) == currentId) {
                setCurrentRow(row);
                return;
            }
        }
        if (!canFetchMore())
            return; // gone: the first row stays current
        fetchMore();
    }
}

bool Query::canFetchMore() const
{
    // Rows cannot be read while another statement is running on the
    // connection (as when a view asks from inside a long statement's notice).
    return (m_stmt || m_released) && !(m_connection && m_connection->isBusy());
}

void Query::fetchMore()
{
    if (!canFetchMore())
        return;
    readMore(m_fetchAll ? -1 : kFetchBlock);
}

void Query::fetchToEnd()
{
    if (!canFetchMore())
        return;
    readMore(-1);
}

void Query::readMore(int limit)
{
    const Connection::Work work(*m_connection);
    resumeReleasedStatement();
    if (m_stmt) {
        bool done = false;
        try {
            done = readRows(m_stmt, m_rows, limit);
        } catch (...) {
            // Rows read before the failure stay in m_rows, so their count is still announced; with
            // no statement left, canFetchMore turns false.
            finishStatement();
            emit rowsFetched(m_rows.rowCount());
            throw;
        }
        if (done)
            finishStatement();
    }
    emit rowsFetched(m_rows.rowCount());
    releaseStatementWhenIdle();
}

void Query::resumeReleasedStatement()
{
    if (!m_released)
        return;
    m_released = false;
    // The same statement again, past the rows already read. Rows written
    // since by others may shift what follows, as in any list read in parts.
    sqlite3_stmt *stmt = prepareAndBind();
    // With 60 rows already read, 60 steps are thrown away and the next one gives row 60, counting
    // from 0, so resuming costs more the further the list was read.
    for (int skipped = 0; skipped < m_rows.rowCount(); ++skipped) {
        const int rc = m_api->step(stmt);
        if (rc == SQLITE_ROW)
            continue;
        m_api->finalize(stmt);
        if (rc == SQLITE_DONE)
            return; // fewer rows than before: nothing more to read
        throwStepError(rc);
    }
    m_stmt = stmt;
}

void Query::releaseStatementWhenIdle()
{
    // Starting a running timer begins its interval anew, so each block read puts the release off
    // by another full kReleaseAfterMs.
    if (m_stmt)
        m_releaseTimer.start();
    else
        m_releaseTimer.stop();
}

// True only when the engine reported the end. A list of exactly 30 rows fills the first block
// without reaching it, so the result is false and the next fetch adds no rows but finishes the
// statement.
bool Query::readRows(sqlite3_stmt *stmt, RowStore &rows, int limit)
{
    RowReader reader(*m_api, stmt);
    for (int n = 0; limit < 0 || n < limit; ++n) {
        const int rc = m_api->step(stmt);
        if (rc == SQLITE_DONE)
            return true;
        if (rc != SQLITE_ROW)
            throwStepError(rc);
        reader.read();
        rows.appendRow(reader.cells(), reader.sizes());
    }
    return false;
}

// Uses a statement of its own, so an open list and its current row are left alone. The views given
// to `visit` last only for that call, as the next step replaces them.
void Query::visitEachRow(const RowVisitor &visit)
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("Query has no connection"));
    const Connection::Work work(*m_connection);
    sqlite3_stmt *stmt = prepareAndBind();
    const QStringList names = RowReader::columnNames(*m_api, stmt);
    RowReader reader(*m_api, stmt);
    QList<QByteArrayView> cells(reader.columnCount());
    for (;;) {
        const int rc = m_api->step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            m_api->finalize(stmt);
            throwStepError(rc);
        }
        reader.read();
        for (int c = 0; c < reader.columnCount(); ++c)
            cells[c] = reader.cell(c);
        bool goOn = false;
        try {
            goOn = visit(names, cells);
        } catch (...) {
            m_api->finalize(stmt);
            throw;
        }
        if (!goOn)
            break;
    }
    m_api->finalize(stmt);
}

void Query::finishStatement()
{
    if (m_stmt) {
        m_api->finalize(m_stmt);
        m_stmt = nullptr;
    }
}

// Works on the rows read so far and fetches none: with 30 read, asking for 80 gives 29 and -5
// gives 0. Only an empty list has -1. An unchanged row sends no signal.
void Query::setCurrentRow(int row)
{
    if (m_rows.rowCount() == 0)
        row = -1;
    else
        row = std::clamp(row, 0, m_rows.rowCount() - 1);
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(m_current);
}

void Query::first()
{
    setCurrentRow(0);
}

void Query::last()
{
    // When the connection is busy nothing is fetched, and the last row read so far becomes
    // current.
    fetchToEnd();
    setCurrentRow(m_rows.rowCount() - 1);
}

int Query::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Query::fieldByName(const QString &name) const
{
    // Looked up before the row, so an unknown name throws even when the list is empty.
    const int field = fieldIndex(name);
    if (field < 0)
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return m_current >= 0 ? m_rows.text(m_current, field) : QString();
}
