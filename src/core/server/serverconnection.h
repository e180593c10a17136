#pragma once

#include "core/server/serveraddress.h"
#include "core/server/servercancel.h"
#include "core/server/servererror.h"
#include "core/server/serverlogin.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;
class ServerStatement;

// A notification another session (or this one) sent with NOTIFY.
struct ServerNotification {
    QString channel;
    QString payload;
    int senderPid = 0; // the sending session's backend; backendPid() for this one's own
};

// One session with a PostgreSQL server, through libpq. It connects on first
// use: from the address's options, with TLS where the server offers it
// (sslmode=prefer) unless the address says otherwise, and, when the server
// asks for a password, with one asked of the prompt (up to three times when
// refused). The program never keeps a password: it goes to libpq for the
// one connection attempt and is overwritten after it.
//
// Nothing waits on the server without asking the stop check, every few
// milliseconds: a statement it stops is cancelled on the server
// (StoppedOnRequest), and so is a connection attempt. canceller() stops
// the statement running now from any other thread.
//
// Failures are thrown as ServerError (a DatabaseError) with Chinese
// sentences. A session that ended (the server stopped, the connection was
// killed) is reported as lost; the next statement connects again, except
// inside a transaction, which ended with it. A session is used by one thread
// at a time.
class ServerConnection {
public:
    // How long a statement may take to end after it was cancelled before the
    // session is given up.
    static constexpr int kCancelGraceMs = 5000;

    // A statement as the server has prepared it on the session: its name
    // there, the type the server gave each parameter and the columns it
    // returns.
    struct Prepared {
        QByteArray name;
        std::vector<unsigned> parameterTypes; // Oids
        QStringList columnNames;
    };

    explicit ServerConnection(ServerAddress address, PasswordPrompt prompt = {});
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    const ServerAddress &address() const { return m_address; }
    QString shownAddress() const { return m_address.shown(); }

    // Connects unless a session is open. Throws ServerError, or
    // StoppedOnRequest when the stop check ended the attempt.
    void open();
    void close();
    bool isConnected() const;
    // A new number with each session: what a watcher of the socket learns
    // that it must watch another one (and read everything again, since
    // notifications sent meanwhile were lost).
    quint64 sessionNumber() const { return m_sessionNumber; }
    int backendPid() const;
    bool tlsInUse() const;
    // The role the session logged in as, once connected.
    QString user() const;

    // Asked while the connection waits for the server; true stops what it
    // waits for. It must only read flags: no statement, no events.
    void setStopCheck(std::function<bool()> shouldStop) { m_shouldStop = std::move(shouldStop); }
    // How long, at most, connecting or a wait for the server's next answer
    // (a statement's next row, its end) may keep the caller waiting; 0: the
    // address's connect timeout, and no limit on statements. A statement
    // that waits longer is given up with its session (TimedOut; nothing of
    // an open transaction is kept), so that a window that writes on this
    // session never waits long for a server that has vanished.
    void setPatience(int milliseconds) { m_patienceMs = milliseconds; }
    // Every transaction of every session is read-only (the list readers').
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // What stops the statement running on the connection now, from any
    // thread (ServerCancel::cancel).
    std::shared_ptr<ServerCancel> canceller() const;

    enum class Isolation { ReadCommitted, RepeatableRead, Serializable };
    void startTransaction(Isolation isolation = Isolation::ReadCommitted, bool readOnly = false);
    // A COMMIT that the session did not live through is reported as
    // LostDuringCommit: the change may or may not have been saved.
    void commit();
    void rollback();
    void rollbackQuietly() noexcept;
    bool inTransaction() const { return m_inTransaction; }

    // Runs SQL text that may hold several statements (no parameters), in
    // one transaction of its own unless one is open; returns no rows.
    void executeScript(const QString &sql);

    // LISTEN on `channel`, now (connecting if need be) and in every later session.
    void listen(const QString &channel);
    // The session's socket, to watch for reading (QSocketNotifier): when it
    // is readable, takeNotifications(). -1 without a session.
    int socketDescriptor() const;
    // The notifications that have come; throws ServerError (ConnectionLost)
    // when the session ended meanwhile, or there is none (open() makes
    // another, which listens again). Never waits.
    QList<ServerNotification> takeNotifications();

    // `sql` (translated, UTF-8) prepared on the session, connecting if need
    // be; each text is prepared once a session.
    const Prepared &prepare(const QByteArray &sql);

private:
    friend class ServerStatement;

    void adopt(pg_conn *session);
    // Whether the open session is still there: a server that stopped, or a
    // session that was ended, while the connection was idle has said so on
    // the socket.
    bool sessionStillUp();
    void dropSession() noexcept;
    bool askToStop() noexcept;

    // Whether a cancel was asked for, or the stop check says to stop.
    bool cancelWanted() noexcept;
    void queryEnded() noexcept;
    void refuseOverlap();

    // For statements: a command sent (its rows to come one at a time), the
    // results read one by one (nullptr once they are all read), the stop
    // check and cancels looked after.
    void sendQuery(const QByteArray &sql, const std::vector<const char *> &values);
    void sendPrepared(const Prepared &statement, const std::vector<const char *> &values);
    void began();
    pg_result *nextResult();
    // Reads and drops whatever is left of the statement's results;
    // `cancelFirst` cancels the statement first when what is left has not
    // all come yet. Never throws.
    void finishStatement(bool cancelFirst) noexcept;
    // The failure `result` (or, when null, the session) tells, as an
    // exception; the rest of the statement's results are read first.
    [[noreturn]] void raise(pg_result *result, ServerError::When when);
    // Runs one command without parameters or rows to read.
    void run(const QByteArray &sql, ServerError::When when = ServerError::When::Working,
             QByteArray *commandStatus = nullptr);

    ServerAddress m_address;
    PasswordPrompt m_prompt;
    pg_conn *m_session = nullptr;
    quint64 m_sessionNumber = 0;
    std::shared_ptr<ServerCancel> m_cancel;
    std::function<bool()> m_shouldStop;
    bool m_inTransaction = false;
    bool m_queryInFlight = false;
    bool m_readOnly = false;
    int m_patienceMs = 0;
    // Since the wait for the server's next answer began.
    QElapsedTimer m_waiting;
    QStringList m_channels;
    // The statement whose rows are coming now, if any.
    ServerStatement *m_reading = nullptr;
    // The statements prepared on this session, by their text.
    QHash<QByteArray, Prepared> m_prepared;
};
