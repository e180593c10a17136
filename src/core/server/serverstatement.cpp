/*
 * Runs one prepared statement on a ServerConnection and hands out its rows one at a time. The
 * constructor translates, prepares and binds; the first next() sends, and takeResult() then
 * fetches one PGresult per row, which m_cells only point into, so cells last until the next row,
 * finish() or rebind(). The state goes from Ready to Running to Ended, or through Kept when
 * keepRest() has read the remaining rows into memory. After Ended only rebind() makes the
 * statement run again.
 */
#include "core/server/serverstatement.h"

#include "core/database/databaseerror.h"
#include "core/server/serverconnection.h"

#include <libpq-fe.h>

#include <limits>

namespace {

// The server's integer types (pg_type's int8, int2, int4).
constexpr unsigned kIntegerTypes[] = {20, 21, 23};

// PQcmdTuples() gives "3" for an UPDATE of three rows and an empty string for a command such as
// CREATE TABLE, which counts as 0. A number too large for int also gives 0.
int countOf(const char *digits)
{
    return digits && *digits ? QByteArray(digits).toInt() : 0;
}

bool isInteger(unsigned type)
{
    return std::find(std::begin(kIntegerTypes), std::end(kIntegerTypes), type) != std::end(kIntegerTypes);
}

// Whether the server takes `text` as an integer of the parameter's type:
// digits with a sign, blanks around them allowed, within the type's range.
bool holdsInteger(const QByteArray &text, unsigned type)
{
    bool ok = false;
    // Fails for an empty text, for "12a" and for a number beyond 64 bits. What passes is checked
    // against the narrower types: "40000" is refused for int2 but fits int4, and int8 has the
    // range of qlonglong itself.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    if (type == 21)
        return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
    if (type == 23)
        return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    return true;
}

} // namespace

ServerStatement::ServerStatement(ServerConnection &connection, const QString &sql, const SqlParams &params)
    : m_connection(connection), m_translated(ServerSql::translate(sql))
{
    // Comes before bind(), which needs the parameter types to check the values.
    const ServerConnection::Prepared &prepared = m_connection.prepare(m_translated.text);
    m_parameterTypes = prepared.parameterTypes;
    m_columnNames = prepared.columnNames;
    bind(params);
}

ServerStatement::~ServerStatement()
{
    finish();
}

void ServerStatement::bind(const SqlParams &params)
{
    m_values = ServerSql::bind(m_translated.names, params, m_connection.shownAddress());
    // A text that is no integer of the parameter's type, such as "abc" for an int4, is sent as
    // NULL instead of being refused by the server. In a comparison like id = $1 it then matches no
    // row.
    for (std::size_t p = 0; p < m_values.pointers.size() && p < m_parameterTypes.size(); ++p)
        if (m_values.pointers[p] && isInteger(m_parameterTypes[p]) && !holdsInteger(m_values.texts[p], m_parameterTypes[p]))
            m_values.pointers[p] = nullptr;
}

void ServerStatement::rebind(const SqlParams &params)
{
    // First, so that a run still under way is given up; it leaves the state Ended, which is why
    // Ready is set after it.
    finish();
    m_state = State::Ready;
    m_changed = 0;
    bind(params);
}

void ServerStatement::finish() noexcept
{
    // PQclear() accepts null, and a second call finds nothing kept and nothing running, so
    // finish() may be repeated, as when the destructor follows it.
    PQclear(m_result);
    m_result = nullptr;
    for (PGresult *kept : m_kept)
        PQclear(kept);
    m_kept.clear();
    m_keptFailure = nullptr;
    // The rest is not wanted: cancelled rather than read to the end.
    if (m_state == State::Running) {
        m_connection.m_reading = nullptr;
        m_connection.finishStatement(true);
    }
    m_state = State::Ended;
}

void ServerStatement::send()
{
    // Prepared again when the session is another one than at first.
    const ServerConnection::Prepared &prepared = m_connection.prepare(m_translated.text);
    m_connection.sendPrepared(prepared, m_values.pointers);
    // Set only once the statement is sent: if sending throws, the state is still Ready and
    // finish() has nothing to cancel.
    m_state = State::Running;
    m_connection.m_reading = this;
}

void ServerStatement::keepRest()
{
    m_state = State::Kept;
    try {
        while (PGresult *result = m_connection.nextResult()) {
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_SINGLE_TUPLE) {
                // The result now belongs to m_kept, until takeResult() moves it to m_result or
                // finish() clears it.
                m_kept.push_back(result);
                continue;
            }
            if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
                m_changed = countOf(PQcmdTuples(result));
            if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
                PQclear(result);
                continue;
            }
            m_connection.raise(result, ServerError::When::Working);
        }
    } catch (...) {
        // Told when the rows kept run out, where the caller reads them.
        m_keptFailure = std::current_exception();
        m_connection.finishStatement(false);
    }
}

bool ServerStatement::takeResult()
{
    PQclear(m_result);
    m_result = nullptr;
    // Kept rows are handed out in their order, without asking the stop check, and a failure met
    // while keeping them comes after the last one.
    if (m_state == State::Kept) {
        if (!m_kept.empty()) {
            m_result = m_kept.front();
            m_kept.pop_front();
            return true;
        }
        // Set before the rethrow, and the exchange empties m_keptFailure, so the failure is told
        // once and a further next() returns false.
        m_state = State::Ended;
        if (m_keptFailure)
            std::rethrow_exception(std::exchange(m_keptFailure, nullptr));
        return false;
    }
    // Rows already on their way are not handed out once stopping was asked.
    if (m_connection.cancelWanted()) {
        finish();
        throw StoppedOnRequest();
    }
    while (PGresult *result = m_connection.nextResult()) {
        switch (PQresultStatus(result)) {
        case PGRES_SINGLE_TUPLE:
            m_result = result;
            return true;
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            // The result that closes the rows carries no row itself, only the count.
            m_changed = countOf(PQcmdTuples(result));
            [[fallthrough]];
        case PGRES_EMPTY_QUERY:
            PQclear(result);
            break;
        default:
            m_state = State::Ended; // raise() reads the rest
            m_connection.m_reading = nullptr;
            m_connection.raise(result, ServerError::When::Working);
        }
    }
    m_state = State::Ended;
    m_connection.m_reading = nullptr;
    return false;
}

bool ServerStatement::next()
{
    if (m_state == State::Ready)
        send();
    if (m_state == State::Ended || !takeResult()) {
        // The result that the cells pointed into is already freed.
        m_cells.clear();
        return false;
    }
    const int columns = int(m_columnNames.size());
    m_cells.resize(columns);
    // The row is 0 because each result holds a single one. NULL becomes an empty view, so a reader
    // of the cells cannot tell it from an empty text.
    for (int c = 0; c < columns; ++c)
        m_cells[c] = PQgetisnull(m_result, 0, c) ? QByteArrayView("")
                                                  : QByteArrayView(PQgetvalue(m_result, 0, c), PQgetlength(m_result, 0, c));
    return true;
}

int ServerStatement::execute()
{
    // Rows are read and dropped, since the count arrives only with the closing result.
    while (next()) {
    }
    return m_changed;
}
