#include "core/server/serverlogin.h"

#include "core/database/databaseerror.h"
#include "core/server/servererror.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>
#include <new>
#include <vector>

namespace ServerLogin {

namespace {

constexpr int kPollMs = 25;

void wipe(QByteArray &secret)
{
    secret.fill('\0');
    secret.clear();
}

struct Attempt {
    PGconn *session = nullptr;
    bool timedOut = false;
};

// One attempt, steered by hand (PQconnectPoll) so that it can be given up.
// `password` (null: none) goes to libpq as it is, copied nowhere here.
Attempt attempt(const ServerAddress &address, const QByteArray &password, const std::function<bool()> &shouldStop,
                int timeoutMs)
{
    const QList<QPair<QByteArray, QByteArray>> options = address.connectOptions();
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (const auto &[keyword, value] : options) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    if (!password.isNull()) {
        keywords.push_back("password");
        values.push_back(password.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    Attempt made;
    made.session = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (!made.session)
        throw std::bad_alloc();
    // The SQLSTATE of a refused login is only in the message, and only when
    // it is verbose.
    PQsetErrorVerbosity(made.session, PQERRORS_VERBOSE);
    if (PQstatus(made.session) == CONNECTION_BAD)
        return made;
    qint64 limitMs = qint64(address.connectTimeoutSeconds()) * 1000;
    if (timeoutMs > 0)
        limitMs = std::min<qint64>(limitMs, timeoutMs);
    const QDeadlineTimer deadline(limitMs);
    PostgresPollingStatusType step = PGRES_POLLING_WRITING;
    while (step != PGRES_POLLING_OK && step != PGRES_POLLING_FAILED) {
        if (shouldStop && shouldStop()) {
            PQfinish(made.session);
            throw StoppedOnRequest();
        }
        if (deadline.hasExpired()) {
            made.timedOut = true;
            return made;
        }
        pollfd socket{PQsocket(made.session), short(step == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&socket, 1, kPollMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0)
            step = PQconnectPoll(made.session);
    }
    return made;
}

ServerProblem problemOf(const ServerAddress &address, const Attempt &failed, const QString &sqlState,
                        const QByteArray &message)
{
    if (failed.timedOut)
        return ServerProblem::Unreachable;
    if (!sqlState.isEmpty())
        return ServerProblems::ofSqlState(sqlState, true);
    // No word from the server: libpq failed on its own. Its words may be
    // translated, but "SSL" stays, and "certificate" comes from OpenSSL.
    if (address.requiresTls()
        && (message.contains("SSL") || message.contains("certificate") || message.contains("证书")))
        return ServerProblem::TlsFailed;
    // Whether a server answers at all (a ping sends no password).
    QList<QPair<QByteArray, QByteArray>> options = address.connectOptions();
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (const auto &[keyword, value] : std::as_const(options)) {
        if (keyword == "password")
            continue;
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    switch (PQpingParams(keywords.data(), values.data(), 0)) {
    case PQPING_REJECT:
        return ServerProblem::Starting;
    case PQPING_OK:
        return ServerProblem::Other;
    default:
        return ServerProblem::Unreachable;
    }
}

} // namespace

QString sqlStateOfLoginMessage(const QByteArray &message)
{
    // "...failed: FATAL:  28P01: password authentication failed for user ..."
    // (the severity may be translated; the two blanks and the code are not).
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "));
    const QRegularExpressionMatch match = code.match(QString::fromUtf8(message));
    return match.hasMatch() ? match.captured(1) : QString();
}

pg_conn *connect(const ServerAddress &address, const PasswordPrompt &prompt, const std::function<bool()> &shouldStop,
                 int timeoutMs)
{
    QByteArray password; // null: none given yet
    for (int tries = 0;; ) {
        Attempt made;
        try {
            made = attempt(address, password, shouldStop, timeoutMs);
        } catch (...) {
            wipe(password);
            throw;
        }
        // libpq has its own copy now, which it clears when the session goes.
        wipe(password);
        password = QByteArray();
        if (!made.timedOut && PQstatus(made.session) == CONNECTION_OK) {
            PQsetErrorVerbosity(made.session, PQERRORS_DEFAULT);
            return made.session;
        }
        const QByteArray message = PQerrorMessage(made.session);
        const bool needsPassword = !made.timedOut && PQconnectionNeedsPassword(made.session);
        const QString sqlState = sqlStateOfLoginMessage(message);
        PQfinish(made.session);
        // A password was given (here, in the address or in ~/.pgpass) and refused.
        const bool refused = sqlState == QLatin1String("28P01");
        if ((needsPassword || refused) && prompt && tries < kPasswordTries) {
            ++tries;
            std::optional<QString> answer =
                prompt(PasswordRequest{address.shown(), address.option("user"), tries, refused});
            if (!answer)
                throw ServerError(ServerProblem::PasswordNeeded, {}, address.shown(), ServerError::When::Connecting,
                                  QStringLiteral("no password given"));
            password = answer->toUtf8();
            answer->fill(QChar(0));
            continue;
        }
        const ServerProblem problem = needsPassword ? ServerProblem::PasswordNeeded
                                                    : problemOf(address, made, sqlState, message);
        // libpq's words name the server and user, never the password.
        const QString detail = QString::fromUtf8(message).trimmed();
        qWarning().noquote() << "Connecting to" << address.shown() << "failed:" << detail;
        throw ServerError(problem, sqlState, address.shown(), ServerError::When::Connecting, detail);
    }
}

} // namespace ServerLogin
