/*
 * Runs one SQL statement either on the local engine or, when the connection has a server, through
 * a ServerStatement. The constructor chooses the side once, and the methods that differ branch on
 * m_server; on the server side m_api and m_stmt stay null. next() puts each row into m_reader,
 * from which the cells are read, so a row must have been fetched before its cells are used.
 * rebind() starts the same statement over with other values.
 */
#include "core/database/statement.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/rowset.h"
#include "core/server/serverstatement.h"

Statement::Statement(Connection &connection, const QString &sql, const SqlParams &params) : m_connection(connection)
{
    if (ServerConnection *server = connection.server()) {
        m_server = std::make_unique<ServerStatement>(*server, sql, params);
        m_reader.emplace(m_server->columnCount());
        return;
    }
    m_api = connection.api();
    sqlite3 *db = connection.handle();
    const QByteArray text = sql.toUtf8();
    if (m_api->prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        connection.throwEngineError();
    // The engine reports success but gives no statement for text that is empty or holds only
    // comments.
    if (!m_stmt)
        throw DatabaseError(QStringLiteral("程序内部错误：语句是空的。"));

    const int count = m_api->bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char *name = m_api->bind_parameter_name(m_stmt, i);
        // Skips the mark, so ":Name" is kept as "name". A nameless "?" gets an empty entry, which
        // keeps list positions in step with the engine's numbers, which start at 1.
        m_parameterNames.append(name ? QString::fromUtf8(name + 1).toLower() : QString());
    }
    // The destructor does not run for an object whose constructor throws, so the statement must be
    // finalized here.
    try {
        bind(params);
    } catch (...) {
        m_api->finalize(m_stmt);
        throw;
    }
    m_reader.emplace(*m_api, m_stmt);
}

void Statement::bind(const SqlParams &params)
{
    for (qsizetype p = 0; p < params.size(); ++p) {
        const QString &name = params.at(p).first;
        // Values mostly come in the statement's own order: look there first.
        qsizetype index = p;
        // For ":a, :b" given as b, a: b does not match position 0, the search finds it at 1, and
        // it is bound as parameter 2.
        if (index >= m_parameterNames.size()
            || m_parameterNames.at(index).compare(name, Qt::CaseInsensitive) != 0)
            index = m_parameterNames.indexOf(name.toLower());
        if (index < 0)
            throw DatabaseError(QStringLiteral("程序内部错误：语句中没有参数“%1”。").arg(name));
        const QByteArray utf8 = params.at(p).second.toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, since utf8 is gone after this round.
        if (m_api->bind_text(m_stmt, int(index) + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT)
            != SQLITE_OK)
            m_connection.throwEngineError();
    }
}

void Statement::rebind(const SqlParams &params)
{
    if (m_server)
        return m_server->rebind(params);
    // The engine refuses new values while a statement is part-way through its rows, and a reset
    // alone keeps the old values; hence both calls before bind().
    m_api->reset(m_stmt);
    m_api->clear_bindings(m_stmt);
    bind(params);
}

Statement::~Statement()
{
    if (!m_server)
        m_api->finalize(m_stmt);
}

bool Statement::next()
{
    if (m_server) {
        if (!m_server->next())
            return false;
        m_reader->take(m_server->cells());
        return true;
    }
    const int rc = m_api->step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_reader->read();
        return true;
    }
    if (rc == SQLITE_DONE)
        return false;
    m_connection.throwEngineError();
}

int Statement::execute()
{
    if (m_server)
        return m_server->execute();
    while (next()) {
    }
    // The engine's count belongs to the connection's latest INSERT, UPDATE or DELETE, so it is
    // read straight after the last step.
    return m_api->changes(m_connection.handle());
}

void Statement::appendRowTo(RowBlock &block) const
{
    if (m_server)
        block.append(m_server->cells());
    else
        block.append(*m_reader);
}

QStringList Statement::columnNames() const
{
    if (m_server)
        return m_server->columnNames();
    return RowReader::columnNames(*m_api, m_stmt);
}

int Statement::columnIndex(const QString &name) const
{
    return RowSet::indexIn(columnNames(), name);
}

QStringList Statement::firstRow(const QStringList &columns)
{
    // Columns are looked up before stepping, so a missing one throws even when there is no row.
    QList<int> indexes;
    for (const QString &column : columns) {
        const int index = columnIndex(column);
        if (index < 0)
            throw DatabaseError(QStringLiteral("程序内部错误：结果中没有栏目“%1”。").arg(column));
        indexes.append(index);
    }
    const bool found = next();
    QStringList values;
    for (int index : indexes)
        values.append(found ? text(index) : QString());
    // Only after the values are copied out, as this ends the running statement.
    if (m_server)
        m_server->finish();
    return values;
}
