#include "core/database/query.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/sqltext.h"

#include <algorithm>
#include <vector>

Query::Query(QObject *parent) : QObject(parent) {}

Query::~Query()
{
    finishStatement();
}

void Query::setConnection(Connection *connection)
{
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

void Query::throwEngineError()
{
    throw DatabaseError(QString::fromUtf8(m_api->errmsg(m_connection->handle())));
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
        throwEngineError();
    if (!stmt)
        throw DatabaseError(QStringLiteral("Query has no statement"));
    const int count = m_api->bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = m_api->bind_parameter_name(stmt, i);
        const QString name = rawName ? QString::fromUtf8(rawName + 1).toLower() : QString();
        int rc;
        const auto it = m_params.constFind(name);
        if (it == m_params.constEnd()) {
            rc = m_api->bind_null(stmt, i);
        } else {
            const QByteArray value = it->toUtf8();
            rc = m_api->bind_text(stmt, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            m_api->finalize(stmt);
            throwEngineError();
        }
    }
    return stmt;
}

void Query::open()
{
    close();
    emit aboutToReset();
    try {
        m_stmt = prepareAndBind();
        const int columns = m_api->column_count(m_stmt);
        m_rows.reset(columns);
        for (int c = 0; c < columns; ++c)
            m_fieldNames.append(QString::fromUtf8(m_api->column_name(m_stmt, c)));
        m_active = true;
        readRows(m_fetchAll ? -1 : kFetchBlock);
    } catch (...) {
        finishStatement();
        m_active = false;
        m_fieldNames.clear();
        m_rows.reset(0);
        emit resetDone();
        emit currentRowChanged(m_current);
        throw;
    }
    m_current = m_rows.rowCount() > 0 ? 0 : -1;
    emit resetDone();
    emit currentRowChanged(m_current);
}

void Query::close()
{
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
    sqlite3_stmt *stmt = prepareAndBind();
    int rc;
    while ((rc = m_api->step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const DatabaseError error(
            QString::fromUtf8(m_api->errmsg(m_connection->handle())));
        m_api->finalize(stmt);
        throw error;
    }
    m_api->finalize(stmt);
    return m_api->changes(m_connection->handle());
}

void Query::refresh()
{
    const int idField = fieldIndex(QStringLiteral("id"));
    const bool hadRow = m_active && m_current >= 0 && idField >= 0;
    const QByteArray currentId = hadRow ? m_rows.utf8(m_current, idField).toByteArray() : QByteArray();

    open();
    if (!hadRow || m_rows.rowCount() == 0)
        return;
    const int newIdField = fieldIndex(QStringLiteral("id"));
    if (newIdField < 0)
        return;
    int row = 0;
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

void Query::fetchMore()
{
    if (!m_stmt)
        return;
    readRows(m_fetchAll ? -1 : kFetchBlock);
    emit rowsFetched(m_rows.rowCount());
}

void Query::fetchToEnd()
{
    if (!m_stmt)
        return;
    readRows(-1);
    emit rowsFetched(m_rows.rowCount());
}

void Query::readRows(int limit)
{
    const int columns = m_rows.columnCount();
    std::vector<const char *> cells(std::size_t(columns > 0 ? columns : 1));
    std::vector<int> sizes(cells.size());
    for (int n = 0; limit < 0 || n < limit; ++n) {
        const int rc = m_api->step(m_stmt);
        if (rc == SQLITE_DONE) {
            finishStatement();
            return;
        }
        if (rc != SQLITE_ROW) {
            const DatabaseError error(
                QString::fromUtf8(m_api->errmsg(m_connection->handle())));
            finishStatement();
            throw error;
        }
        for (int c = 0; c < columns; ++c) {
            cells[std::size_t(c)] = reinterpret_cast<const char *>(m_api->column_text(m_stmt, c));
            sizes[std::size_t(c)] = m_api->column_bytes(m_stmt, c);
        }
        m_rows.appendRow(cells.data(), sizes.data());
    }
}

void Query::finishStatement()
{
    if (m_stmt) {
        m_api->finalize(m_stmt);
        m_stmt = nullptr;
    }
}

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
    const int field = fieldIndex(name);
    if (field < 0)
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return m_current >= 0 ? m_rows.text(m_current, field) : QString();
}
