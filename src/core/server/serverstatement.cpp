#include "core/server/serverstatement.h"

#include "core/database/databaseerror.h"
#include "core/server/serverconnection.h"
#include "core/server/serversql.h"

#include <libpq-fe.h>

namespace {

int countOf(const char *digits)
{
    return digits && *digits ? QByteArray(digits).toInt() : 0;
}

QStringList columnNamesOf(const PGresult *result)
{
    QStringList names;
    for (int c = 0; c < PQnfields(result); ++c)
        names.append(QString::fromUtf8(PQfname(result, c)));
    return names;
}

} // namespace

ServerStatement::ServerStatement(ServerConnection &connection, const QString &sql, const SqlParams &params)
    : m_connection(connection)
{
    const ServerSql::Translated translated = ServerSql::translate(sql);
    const ServerSql::Values values = ServerSql::bind(translated.names, params, connection.shownAddress());
    m_connection.sendQuery(translated.text, values.pointers);
    // The first row (or the end), so that the columns are known.
    m_pending = takeResult();
}

ServerStatement::~ServerStatement()
{
    PQclear(m_result);
    // The rest is not wanted: cancelled rather than read to the end.
    if (!m_ended)
        m_connection.finishStatement(true);
}

bool ServerStatement::takeResult()
{
    PQclear(m_result);
    m_result = nullptr;
    // Rows already on their way are not handed out once stopping was asked.
    if (m_connection.cancelWanted()) {
        m_ended = true;
        m_connection.finishStatement(true);
        throw StoppedOnRequest();
    }
    while (PGresult *result = m_connection.nextResult()) {
        switch (PQresultStatus(result)) {
        case PGRES_SINGLE_TUPLE:
            if (m_columnNames.isEmpty())
                m_columnNames = columnNamesOf(result);
            m_result = result;
            return true;
        case PGRES_TUPLES_OK:
            if (m_columnNames.isEmpty())
                m_columnNames = columnNamesOf(result);
            [[fallthrough]];
        case PGRES_COMMAND_OK:
            m_changed = countOf(PQcmdTuples(result));
            [[fallthrough]];
        case PGRES_EMPTY_QUERY:
            PQclear(result);
            break;
        default:
            m_ended = true; // raise() reads the rest
            m_connection.raise(result, ServerError::When::Working);
        }
    }
    m_ended = true;
    return false;
}

bool ServerStatement::next()
{
    if (m_pending) {
        m_pending = false;
    } else if (m_ended || !takeResult()) {
        PQclear(m_result);
        m_result = nullptr;
        return false;
    }
    const int columns = int(m_columnNames.size());
    m_cells.resize(columns);
    for (int c = 0; c < columns; ++c)
        m_cells[c] = PQgetisnull(m_result, 0, c) ? QByteArrayView("")
                                                  : QByteArrayView(PQgetvalue(m_result, 0, c), PQgetlength(m_result, 0, c));
    return true;
}

int ServerStatement::execute()
{
    while (next()) {
    }
    return m_changed;
}

int ServerStatement::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columnNames.size(); ++i)
        if (m_columnNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList ServerStatement::firstRow(const QStringList &columns)
{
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
    return values;
}
