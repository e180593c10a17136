#include "core/server/serverconnection.h"

#include "core/server/serverstatement.h"


#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>

namespace {

constexpr int kPollMs = 25;
// How many results that have come already are read and dropped before a
// statement whose rest is not wanted is cancelled.
constexpr int kDrainedBeforeCancel = 4096;

void ignoreNotice(void *, const char *) {}

} // namespace

ServerConnection::ServerConnection(ServerAddress address, PasswordPrompt prompt)
    : m_address(std::move(address)), m_prompt(std::move(prompt)), m_cancel(std::make_shared<ServerCancel>())
{
}

ServerConnection::~ServerConnection()
{
    close();
}

std::shared_ptr<ServerCancel> ServerConnection::canceller() const
{
    return m_cancel;
}

bool ServerConnection::askToStop() noexcept
{
    try {
        return m_shouldStop && m_shouldStop();
    } catch (...) {
        return false;
    }
}

bool ServerConnection::isConnected() const
{
    return m_session && PQstatus(m_session) == CONNECTION_OK;
}

bool ServerConnection::sessionStillUp()
{
    // A server that ended the session sends its reason and closes the
    // socket: both may have to be read before libpq knows.
    for (int reads = 0; reads < 3 && isConnected(); ++reads) {
        pollfd socket{PQsocket(m_session), POLLIN, 0};
        if (::poll(&socket, 1, 0) <= 0)
            break;
        PQconsumeInput(m_session);
    }
    return isConnected();
}

void ServerConnection::open()
{
    if (m_session && sessionStillUp())
        return;
    if (m_inTransaction) {
        // The transaction ended with the session: nothing of it may go on in another.
        dropSession();
        throw ServerError(ServerProblem::ConnectionLost, {}, shownAddress(), ServerError::When::Working,
                          QStringLiteral("the session ended inside a transaction"));
    }
    dropSession();
    adopt(ServerLogin::connect(m_address, m_prompt, [this] { return askToStop(); }, m_patienceMs));
}

void ServerConnection::adopt(pg_conn *session)
{
    m_session = session;
    ++m_sessionNumber;
    m_prepared.clear();
    PQsetNoticeProcessor(m_session, &ignoreNotice, nullptr);
    m_cancel->setKey(PQgetCancel(m_session));
    if (m_readOnly)
        run("SET default_transaction_read_only = on");
    const QStringList channels = m_channels;
    for (const QString &channel : channels)
        listen(channel);
}

bool ServerConnection::cancelWanted() noexcept
{
    return m_cancel->requested() || askToStop();
}

void ServerConnection::queryEnded() noexcept
{
    if (std::exchange(m_queryInFlight, false))
        m_cancel->end();
}

void ServerConnection::dropSession() noexcept
{
    queryEnded();
    if (!m_session)
        return;
    m_cancel->setKey(nullptr);
    PQfinish(m_session);
    m_session = nullptr;
}

void ServerConnection::close()
{
    rollbackQuietly();
    dropSession();
}

int ServerConnection::backendPid() const
{
    return m_session ? PQbackendPID(m_session) : 0;
}

bool ServerConnection::tlsInUse() const
{
    return m_session && PQsslInUse(m_session);
}

QString ServerConnection::user() const
{
    return m_session ? QString::fromUtf8(PQuser(m_session)) : QString();
}

int ServerConnection::socketDescriptor() const
{
    return isConnected() ? PQsocket(m_session) : -1;
}

void ServerConnection::refuseOverlap()
{
    // A statement whose rows are still coming keeps the rest to itself, so
    // that the session is free for the next (statements on a file may be
    // stepped in turns, and code written for one does so).
    if (m_queryInFlight && m_reading)
        std::exchange(m_reading, nullptr)->keepRest();
    // A session runs one command at a time: the rows of the one before must
    // be read (or its statement gone) first.
    if (m_queryInFlight)
        throw DatabaseError(QStringLiteral("程序内部错误：同一连接上的上一条语句还没有读完。"));
}

void ServerConnection::began()
{
    m_cancel->begin();
    m_queryInFlight = true;
}

void ServerConnection::sendQuery(const QByteArray &sql, const std::vector<const char *> &values)
{
    refuseOverlap();
    open();
    began();
    if (!PQsendQueryParams(m_session, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr,
                           0))
        raise(nullptr, ServerError::When::Working);
    PQsetSingleRowMode(m_session);
}

const ServerConnection::Prepared &ServerConnection::prepare(const QByteArray &sql)
{
    refuseOverlap();
    open();
    if (const auto found = m_prepared.constFind(sql); found != m_prepared.constEnd())
        return *found;
    // The texts are the program's own, a bounded set: none is ever let go.
    Prepared made;
    made.name = "tenkaro_" + QByteArray::number(m_prepared.size() + 1);
    began();
    if (!PQsendPrepare(m_session, made.name.constData(), sql.constData(), 0, nullptr))
        raise(nullptr, ServerError::When::Working);
    while (PGresult *result = nextResult()) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            raise(result, ServerError::When::Working);
        PQclear(result);
    }
    began();
    if (!PQsendDescribePrepared(m_session, made.name.constData()))
        raise(nullptr, ServerError::When::Working);
    while (PGresult *result = nextResult()) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            raise(result, ServerError::When::Working);
        for (int p = 0; p < PQnparams(result); ++p)
            made.parameterTypes.push_back(PQparamtype(result, p));
        for (int c = 0; c < PQnfields(result); ++c)
            made.columnNames.append(QString::fromUtf8(PQfname(result, c)));
        PQclear(result);
    }
    return *m_prepared.insert(sql, std::move(made));
}

void ServerConnection::sendPrepared(const Prepared &statement, const std::vector<const char *> &values)
{
    refuseOverlap();
    open();
    began();
    if (!PQsendQueryPrepared(m_session, statement.name.constData(), int(values.size()), values.data(), nullptr,
                             nullptr, 0))
        raise(nullptr, ServerError::When::Working);
    PQsetSingleRowMode(m_session);
}

pg_result *ServerConnection::nextResult()
{
    if (!m_session)
        return nullptr;
    QElapsedTimer sinceCancel;
    m_waiting.start();
    while (PQisBusy(m_session)) {
        if (m_patienceMs > 0 && m_waiting.elapsed() > m_patienceMs) {
            // Given up with its session: the server rolls back what it began.
            dropSession();
            throw ServerError(ServerProblem::TimedOut, {}, shownAddress(), ServerError::When::Working,
                              QStringLiteral("no answer within %1 ms").arg(m_patienceMs));
        }
        if (!m_cancel->requested() && askToStop())
            m_cancel->cancel();
        if (m_cancel->requested()) {
            if (!sinceCancel.isValid())
                sinceCancel.start();
            else if (sinceCancel.elapsed() > kCancelGraceMs) {
                // The server does not answer even a cancel: the session is given up.
                dropSession();
                throw StoppedOnRequest();
            }
        }
        pollfd socket{PQsocket(m_session), POLLIN, 0};
        const int ready = ::poll(&socket, 1, kPollMs);
        if (ready < 0 && errno != EINTR)
            break;
        // A session that ended: PQgetResult says so.
        if (ready > 0 && !PQconsumeInput(m_session))
            break;
    }
    PGresult *result = PQgetResult(m_session);
    if (!result)
        queryEnded();
    return result;
}

void ServerConnection::finishStatement(bool cancelFirst) noexcept
{
    try {
        // What has come already is read first: a short result is mostly
        // there whole, and a cancel costs a connection of its own.
        // (Only what is in the buffer now: a long list keeps coming.)
        bool ended = !m_queryInFlight || !m_session;
        if (!ended && PQconsumeInput(m_session)) {
            for (int results = 0; !ended && results < kDrainedBeforeCancel && !PQisBusy(m_session); ++results) {
                PGresult *rest = PQgetResult(m_session);
                ended = !rest;
                PQclear(rest);
            }
        }
        if (ended)
            queryEnded();
        // Rows may be waiting in libpq's buffer (so that it is not busy) while
        // the server sends more: a statement still under way is cancelled.
        if (cancelFirst && m_queryInFlight)
            m_cancel->cancel();
        if (m_queryInFlight)
            while (PGresult *rest = nextResult())
                PQclear(rest);
    } catch (...) {
        // Given up: the session is gone, and the next statement connects again.
    }
    queryEnded();
}

void ServerConnection::raise(pg_result *result, ServerError::When when)
{
    const char *code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString sqlState = code ? QString::fromLatin1(code) : QString();
    const QString detail = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_session)).trimmed();
    PQclear(result);
    const bool cancelled = m_cancel->requested();
    finishStatement(false);
    if (cancelled)
        throw StoppedOnRequest(); // whatever else went wrong: the user asked to stop
    ServerProblem problem = ServerProblems::ofSqlState(sqlState);
    if (!isConnected() || ServerProblems::endsSession(problem)) {
        problem = ServerProblem::ConnectionLost;
        dropSession();
    }
    throw ServerError(problem, sqlState, shownAddress(), when, detail);
}

void ServerConnection::run(const QByteArray &sql, ServerError::When when, QByteArray *commandStatus)
{
    refuseOverlap();
    open();
    began();
    // The simple protocol: the text may hold several statements.
    if (!PQsendQuery(m_session, sql.constData()))
        raise(nullptr, when);
    while (PGresult *result = nextResult()) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            raise(result, when);
        if (commandStatus)
            *commandStatus = PQcmdStatus(result);
        PQclear(result);
    }
    // A command that ended well despite a cancel did what it was to do: it
    // is not reported as stopped (a COMMIT least of all).
}

void ServerConnection::startTransaction(Isolation isolation, bool readOnly)
{
    QByteArray begin = "BEGIN";
    if (isolation == Isolation::RepeatableRead)
        begin += " ISOLATION LEVEL REPEATABLE READ";
    if (isolation == Isolation::Serializable)
        begin += " ISOLATION LEVEL SERIALIZABLE";
    if (readOnly)
        begin += " READ ONLY";
    run(begin);
    m_inTransaction = true;
}

void ServerConnection::commit()
{
    if (m_inTransaction && !(m_session && sessionStillUp())) {
        // The COMMIT never went: the transaction ended with its session.
        m_inTransaction = false;
        dropSession();
        throw ServerError(ServerProblem::ConnectionLost, {}, shownAddress(), ServerError::When::Saving,
                          QStringLiteral("the session ended before COMMIT"));
    }
    QByteArray status;
    try {
        run("COMMIT", ServerError::When::Saving, &status);
    } catch (const StoppedOnRequest &) {
        m_inTransaction = false;
        // Given up while the COMMIT was on its way: it may have taken effect.
        if (!m_session)
            throw ServerError(ServerProblem::LostDuringCommit, {}, shownAddress(), ServerError::When::Saving,
                              QStringLiteral("the session was given up during COMMIT"));
        throw;
    } catch (const ServerError &error) {
        m_inTransaction = false;
        if (error.endedSession() || !m_session)
            throw ServerError(ServerProblem::LostDuringCommit, error.sqlState(), shownAddress(),
                              ServerError::When::Saving, error.detail());
        throw;
    } catch (...) {
        m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
    // A transaction in which a statement failed ends in a ROLLBACK, also
    // when asked to commit.
    if (status != "COMMIT")
        throw ServerError(ServerProblem::Other, {}, shownAddress(), ServerError::When::Saving,
                          QStringLiteral("COMMIT ended as %1").arg(QString::fromLatin1(status)));
}

void ServerConnection::rollback()
{
    const bool wasOpen = std::exchange(m_inTransaction, false);
    // A session that ended took its transaction with it.
    if (!wasOpen || !isConnected() || PQtransactionStatus(m_session) == PQTRANS_IDLE)
        return;
    run("ROLLBACK");
}

void ServerConnection::rollbackQuietly() noexcept
{
    try {
        rollback();
    } catch (...) {
    }
}

void ServerConnection::executeScript(const QString &sql)
{
    run(sql.toUtf8());
}

void ServerConnection::listen(const QString &channel)
{
    if (!m_channels.contains(channel))
        m_channels.append(channel);
    if (!isConnected()) {
        open(); // which listens on every channel
        return;
    }
    const QByteArray name = channel.toUtf8();
    char *quoted = PQescapeIdentifier(m_session, name.constData(), size_t(name.size()));
    if (!quoted)
        raise(nullptr, ServerError::When::Working);
    const QByteArray command = "LISTEN " + QByteArray(quoted);
    PQfreemem(quoted);
    run(command);
}

QList<ServerNotification> ServerConnection::takeNotifications()
{
    QList<ServerNotification> notifications;
    if (!isConnected() || !PQconsumeInput(m_session) || !isConnected()) {
        const QString detail = QString::fromUtf8(PQerrorMessage(m_session)).trimmed();
        dropSession();
        throw ServerError(ServerProblem::ConnectionLost, {}, shownAddress(), ServerError::When::Working, detail);
    }
    while (PGnotify *notification = PQnotifies(m_session)) {
        notifications.append({QString::fromUtf8(notification->relname), QString::fromUtf8(notification->extra),
                              notification->be_pid});
        PQfreemem(notification);
    }
    return notifications;
}
