/*
 * Runs a PostgreSQL server for one test in a temporary folder, reached through a Unix socket there
 * and, on request, a loopback port. The first start() calls make(), which finds the programs,
 * launches a supervising shell, runs initdb and writes the access rules. Starting then means
 * writing private.conf, sending the shell a command through tell() and polling until the server
 * answers. stop() keeps the data and the port for a later start(). Failures pass through fail(),
 * which keeps the reason with the end of the server's log.
 */
#include "support/privateserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QVersionNumber>

#include <libpq-fe.h>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr int kReadyWithinMs = 30000;
// Bounds each exchange with the supervising shell, and also the destructor's wait for it to end.
constexpr int kAnswerWithinMs = 120000;
// Only a failed bind on the loopback port leads to another try; other failures end start() at
// once.
constexpr int kPortTries = 5;

// The longest path of a Unix socket is 107 bytes: a deep temporary folder
// would not do.
QString folderTemplate()
{
    // Measured in UTF-8 bytes, as the socket limit is. A base of 60 bytes gives a folder of 78,
    // and a socket name such as "/.s.PGSQL.54321" brings it to 93, below 107.
    QString base = QDir::tempPath();
    if (base.toUtf8().size() > 60)
        base = QStringLiteral("/tmp");
    return base + QStringLiteral("/tenkaro-pg-XXXXXX");
}

// A port of the loopback address that no one listens on now. Another program
// may take it before the server does: start() then tries another.
int freeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() then tells which one, in network byte
    // order.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    // Still -1 when bind() or getsockname() failed. The probe is closed by now, so the server can
    // bind the port itself.
    return port;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Owned by `uid` (when it is not -1) and readable by its owner alone.
bool handOver(const QString &path, int uid, int gid)
{
    // Under root the server runs as another account. With the mode set to owner only, it could not
    // read a file that still belonged to root. Without root uid is -1 and the owner stays as it
    // is.
    const QByteArray name = QFile::encodeName(path);
    return (uid < 0 || ::chown(name.constData(), uid_t(uid), gid_t(gid)) == 0)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray quoted(const QString &value)
{
    // In the server's configuration a quote inside a quoted value is written twice: it's becomes
    // 'it''s'.
    QString text = value;
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return "'" + text.toUtf8() + "'";
}

} // namespace

PrivateServer::PrivateServer(Options options) : m_options(std::move(options))
{
    // PostgreSQL uses TLS on TCP connections only, not on Unix sockets, so a server with TLS needs
    // the loopback port.
    if (m_options.tls)
        m_options.loopback = true;
}

PrivateServer::~PrivateServer()
{
    if (m_supervisor.state() != QProcess::NotRunning) {
        // The supervisor stops the server and removes the folder once its input ends.
        m_supervisor.closeWriteChannel();
        if (!m_supervisor.waitForFinished(kAnswerWithinMs)) {
            m_supervisor.kill(); // the server then gets its parent-death signal
            m_supervisor.waitForFinished();
        }
    }
    // What a supervisor that was killed left behind.
    if (m_folder)
        m_folder->remove();
}

QString PrivateServer::programFolder()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Newest first, compared as version numbers: as plain text "9.6" would come before "16".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString &name : names) {
        const QString bin = versions.filePath(name + QStringLiteral("/bin"));
        // A version's folder may hold the client programs alone; such a version is passed over for
        // the next older one.
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()
            && QFileInfo(bin + QStringLiteral("/postgres")).isExecutable())
            return bin;
    }
    return {};
}

bool PrivateServer::fail(const QString &why)
{
    // Always returns false, so that a caller can report and leave with "return fail(...)". It
    // works before the folder exists too, since log() is empty then.
    m_failure = why;
    const QString written = log();
    if (!written.isEmpty())
        m_failure += QStringLiteral("\nThe server's log ends:\n") + written.right(2000);
    return false;
}

qint64 PrivateServer::serverPid() const
{
    QFile file(socketFolder() + QStringLiteral("/data/postmaster.pid"));
    if (!m_running || !file.open(QIODevice::ReadOnly))
        return 0;
    // The first line of postmaster.pid is the process id of the main server process; 0 is returned
    // when the server is not running or the file cannot be read.
    return file.readLine().trimmed().toLongLong();
}

QString PrivateServer::socketFolder() const
{
    return m_folder ? m_folder->path() : QString();
}

QString PrivateServer::certificatePath() const
{
    return socketFolder() + QStringLiteral("/server.crt");
}

QString PrivateServer::log() const
{
    QFile file(socketFolder() + QStringLiteral("/server.log"));
    // Without the check of m_folder the path would be "/server.log", at the root of the file
    // system.
    return m_folder && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList PrivateServer::asOwner() const
{
    // The parent-death signal is set after the change of user, which would
    // clear it: the program stops when whoever started it dies.
    QStringList prefix{QStandardPaths::findExecutable(QStringLiteral("setpriv"))};
    // Root alone can change the user, and m_ownerUid is set only when make() runs as root;
    // otherwise the program keeps the test's own account.
    if (m_ownerUid >= 0)
        prefix << QStringLiteral("--reuid=%1").arg(m_ownerUid) << QStringLiteral("--regid=%1").arg(m_ownerGid)
               << QStringLiteral("--clear-groups");
    // The "--" ends setpriv's own options, so that those of the program behind it are not taken
    // for them.
    prefix << QStringLiteral("--pdeathsig=INT") << QStringLiteral("--");
    return prefix;
}

QStringList PrivateServer::serverCommand() const
{
    // The supervising shell gets this command once, when make() launches it. What may differ from
    // one start to the next therefore goes into private.conf, not into these arguments.
    return asOwner() << m_programs + QStringLiteral("/postgres") << QStringLiteral("-D")
                     << socketFolder() + QStringLiteral("/data");
}

bool PrivateServer::runAsOwner(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QStringList command = asOwner() << program << arguments;
    QProcess process;
    // The server's account may have no access to the test's current folder, but it owns this one.
    process.setWorkingDirectory(socketFolder());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps the program's messages in English, whatever the language of the machine.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The first element is setpriv itself. start() takes the list by reference, so it sees the
    // list with that element already removed.
    process.start(command.takeFirst(), command);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return fail(QStringLiteral("%1 did not finish within %2 s").arg(program).arg(timeoutMs / 1000));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QStringLiteral("%1 failed:\n%2").arg(program, QString::fromLocal8Bit(process.readAll())));
    return true;
}

bool PrivateServer::make()
{
    // A folder given in the options is used as it stands and is checked below like a found one;
    // there is no falling back to another version.
    m_programs = m_options.programs.isEmpty() ? programFolder() : m_options.programs;
    if (m_programs.isEmpty() || !QFileInfo(m_programs + QStringLiteral("/initdb")).isExecutable()
        || !QFileInfo(m_programs + QStringLiteral("/postgres")).isExecutable())
        return fail(QStringLiteral("PostgreSQL's server programs (initdb, postgres) were not found in %1: run "
                                   "scripts/install-deps.sh, which installs the packages postgresql and libpq-dev.")
                        .arg(m_options.programs.isEmpty() ? QStringLiteral("/usr/lib/postgresql/*/bin")
                                                          : m_options.programs));
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("setsid")).isEmpty())
        return fail(QStringLiteral("setpriv and setsid (util-linux) were not found"));
    // PostgreSQL refuses to run as root, so under root an unprivileged account has to own the
    // files and run the programs.
    if (::geteuid() == 0) {
        const passwd *account = ::getpwnam("postgres");
        if (!account)
            account = ::getpwnam("nobody");
        if (!account)
            return fail(QStringLiteral("running as root, but there is no account postgres or nobody to run the "
                                       "server as"));
        // Copied at once: getpwnam() returns storage that a later call may overwrite.
        m_ownerUid = int(account->pw_uid);
        m_ownerGid = int(account->pw_gid);
    }
    m_folder = std::make_unique<QTemporaryDir>(folderTemplate());
    if (!m_folder->isValid())
        return fail(QStringLiteral("no temporary folder: %1").arg(m_folder->errorString()));
    const QByteArray folder = QFile::encodeName(socketFolder());
    // QTemporaryDir makes the folder accessible to its owner alone, so the server's account must
    // own it before initdb can create anything inside.
    if (m_ownerUid >= 0 && ::chown(folder.constData(), uid_t(m_ownerUid), gid_t(m_ownerGid)) != 0)
        return fail(QStringLiteral("cannot hand %1 to the server's account").arg(socketFolder()));

    // From here on the folder goes with the supervisor, whatever happens to this process.
    m_supervisor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In a session of its own the shell is not reached by an interrupt typed at the test's
    // terminal. With --wait, setsid stays until the shell ends, so m_supervisor's state follows
    // the shell's.
    m_supervisor.start(QStandardPaths::findExecutable(QStringLiteral("setsid")),
                       QStringList{QStringLiteral("--wait"), QStringLiteral("/bin/sh"),
                                   QStringLiteral(TENKARO_PRIVATE_SERVER_SCRIPT), socketFolder()}
                           + serverCommand());
    if (!m_supervisor.waitForStarted())
        return fail(QStringLiteral("the supervising shell did not start: %1").arg(m_supervisor.errorString()));
    // Up to here a failure leaves the removal to QTemporaryDir. From now on the shell does it, and
    // the destructor's explicit remove() still works with automatic removal off.
    m_folder->setAutoRemove(false);

    // Syncing to disk is skipped since the data lasts no longer than the test. The trust rule
    // given here is not final: pg_hba.conf is replaced below.
    if (!runAsOwner(m_programs + QStringLiteral("/initdb"),
                    {QStringLiteral("-D"), socketFolder() + QStringLiteral("/data"), QStringLiteral("-U"), kAdmin,
                     QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                     QStringLiteral("--no-locale"), QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
                    120000))
        return false;

    // PostgreSQL applies the first line that matches a connection, so the test's lines must
    // precede the general ones to have any effect.
    QByteArray access = "# the test's own lines first\n";
    for (const QString &line : std::as_const(m_options.accessLines))
        access += line.toUtf8() + '\n';
    access += "local all all trust\n";
    // Any program of the machine may reach the loopback port: a password there.
    if (m_options.loopback)
        access += "host all all 127.0.0.1/32 scram-sha-256\n";
    const QString data = socketFolder() + QStringLiteral("/data/");
    QFile config(data + QStringLiteral("postgresql.conf"));
    // pg_hba.conf is replaced as a whole, while postgresql.conf keeps what initdb wrote. Of a
    // setting given twice the last one counts, so the include at the end lets private.conf
    // override it.
    if (!writeFile(data + QStringLiteral("pg_hba.conf"), access) || !config.open(QIODevice::Append)
        || config.write("\ninclude 'private.conf'\n") <= 0
        || !handOver(data + QStringLiteral("pg_hba.conf"), m_ownerUid, m_ownerGid))
        return fail(QStringLiteral("cannot write the server's configuration"));
    // Writes out the buffered include line before a server can read the file.
    config.close();
    if (m_options.tls && !makeCertificate())
        return false;
    m_made = true;
    return true;
}

bool PrivateServer::makeCertificate()
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // The certificate names both localhost and the loopback address, so a client that checks the
    // host name can use either. It is self-signed, so it also serves as its own authority, and
    // -nodes leaves the key without a passphrase the server would have to ask for.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"),
                   QStringLiteral("-keyout"), socketFolder() + QStringLiteral("/server.key"), QStringLiteral("-out"),
                   certificatePath()});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return fail(QStringLiteral("openssl could not make a certificate (install openssl):\n%1")
                        .arg(QString::fromLocal8Bit(openssl.readAll())));
    // PostgreSQL rejects a private key that other users can read, so the key keeps the owner-only
    // mode set here; only the certificate is opened up afterwards.
    for (const char *name : {"/server.key", "/server.crt"})
        if (!handOver(socketFolder() + QLatin1String(name), m_ownerUid, m_ownerGid))
            return fail(QStringLiteral("cannot hand the certificate to the server's account"));
    // The tests read the certificate as the authority they trust.
    QFile::setPermissions(certificatePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool PrivateServer::tell(const QByteArray &command, const QByteArray &answer)
{
    if (m_supervisor.state() != QProcess::Running)
        return fail(QStringLiteral("the supervising shell has ended"));
    // The shell takes one command per line, so the line break is part of the message.
    m_supervisor.write(command + '\n');
    QDeadlineTimer deadline(kAnswerWithinMs);
    while (!deadline.hasExpired()) {
        // Lines already buffered are used up before waiting, because waitForReadyRead() reports
        // only new data. Lines other than the expected answer are dropped.
        while (m_supervisor.canReadLine())
            if (m_supervisor.readLine().trimmed() == answer)
                return true;
        // At least 1 ms, in case the deadline passes between the loop's check and this call. A
        // false result, from a timeout or an ended shell, leaves the loop.
        if (!m_supervisor.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
    }
    return fail(QStringLiteral("the supervising shell did not answer \"%1\"").arg(QString::fromLatin1(command)));
}

bool PrivateServer::start()
{
    m_failure.clear();
    if (m_running)
        return true;
    // The cluster is built once; later starts reuse its data, access rules and certificate.
    if (!m_made && !make())
        return false;
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
        // A server started again keeps its port, so that its clients find it.
        if (m_options.loopback && (!m_portChosen || attempt > 0)) {
            // Reached on the first start and on each retry. Without loopback m_port stays as it is
            // and serves only to name the socket file.
            m_port = freeLoopbackPort();
            if (m_port <= 0)
                return fail(QStringLiteral("no free port on the loopback address"));
            m_portChosen = true;
        }
        // The whole file is written anew on each try, as the port may have changed. Empty
        // listen_addresses mean no TCP at all. Turning fsync and its companions off trades crash
        // safety for speed, which suits data that ends with the test. lc_messages must stay 'C':
        // the log is searched for English words here and in waitUntilReady().
        QByteArray settings = "listen_addresses = " + QByteArray(m_options.loopback ? "'127.0.0.1'" : "''") + "\n"
                              + "port = " + QByteArray::number(m_port) + "\n"
                              + "unix_socket_directories = " + quoted(socketFolder()) + "\n"
                              + "unix_socket_permissions = 0700\n"
                                "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                                "shared_buffers = 32MB\nmax_connections = 40\nlc_messages = 'C'\n"
                                "log_line_prefix = '%m [%p] '\n";
        if (m_options.tls)
            settings += "ssl = on\nssl_cert_file = " + quoted(certificatePath()) + "\nssl_key_file = "
                        + quoted(socketFolder() + QStringLiteral("/server.key")) + "\n";
        // Added last, so a test's own setting wins over the same one above.
        for (const QString &line : std::as_const(m_options.settings))
            settings += line.toUtf8() + '\n';
        const QString file = socketFolder() + QStringLiteral("/data/private.conf");
        if (!writeFile(file, settings) || !handOver(file, m_ownerUid, m_ownerGid))
            return fail(QStringLiteral("cannot write %1").arg(file));

        // Marks where this try's output begins, so that a bind error left from an earlier try is
        // not found again.
        const qsizetype logBefore = log().size();
        if (!tell("start", "started"))
            return false;
        // The answer "started" does not yet mean that the server takes connections, so that is
        // checked separately.
        if (waitUntilReady()) {
            m_running = true;
            return true;
        }
        const QString written = log().mid(logBefore);
        // Brings the shell back to having no server, whether the reason is a taken port or
        // something else, before a retry or the final failure.
        tell("stop", "stopped");
        // Another program took the port meanwhile: another one.
        if (!(m_options.loopback && written.contains(QLatin1String("could not bind"))))
            return fail(QStringLiteral("the server did not start"));
    }
    return fail(QStringLiteral("the server found no free port"));
}

bool PrivateServer::waitUntilReady()
{
    // A host beginning with a slash is taken by libpq as the folder of the Unix socket, so this
    // check works without a TCP port.
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=postgres connect_timeout=5")
                                    .arg(socketFolder())
                                    .arg(m_port)
                                    .arg(kAdmin)
                                    .toUtf8();
    QDeadlineTimer deadline(kReadyWithinMs);
    const qsizetype logBefore = log().size();
    while (!deadline.hasExpired()) {
        // PQPING_OK means the server accepts connections; while it is still starting up PQping()
        // gives another value and the loop goes on.
        if (PQping(conninfo.constData()) == PQPING_OK)
            return true;
        const QString written = log().mid(logBefore);
        // A server that reports a fatal error will not become ready, so this saves waiting out the
        // 30 seconds.
        if (written.contains(QLatin1String("FATAL:")) || written.contains(QLatin1String("PANIC:")))
            return false;
        QThread::msleep(50);
    }
    return false;
}

bool PrivateServer::stop()
{
    if (!m_running)
        return true;
    // Cleared before the shell is asked: even when the answer fails to come, serverPid() gives 0
    // and the next start() sends its command again.
    m_running = false;
    return tell("stop", "stopped");
}

QString PrivateServer::uri(const QString &user, const QString &database, bool overLoopback, const QString &extra) const
{
    // Encoded so that characters with a meaning in a URI stay part of the name: a database "a/b"
    // becomes "a%2Fb".
    const QString who = QString::fromLatin1(QUrl::toPercentEncoding(user));
    const QString where = QString::fromLatin1(QUrl::toPercentEncoding(database));
    const QString port = QString::number(m_port);
    // Put together rather than with arg(): percent-encoded text holds "%2F".
    QString uri = overLoopback
                      ? QStringLiteral("postgresql://") + who + QStringLiteral("@127.0.0.1:") + port + QLatin1Char('/') + where
                      : QStringLiteral("postgresql://") + who + QStringLiteral("@/") + where + QStringLiteral("?host=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(socketFolder())) + QStringLiteral("&port=") + port;
    // The socket form already has a query, so `extra` is joined with "&"; the loopback form has
    // none and needs "?". `extra` is added as it stands, so it must already be encoded.
    if (!extra.isEmpty())
        uri += (uri.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + extra;
    return uri;
}

PrivateServer::Answer PrivateServer::admin(const QString &sql, const QString &database) const
{
    Answer answer;
    // These named arrays own the bytes that `values` points to and so must live until the
    // connection is made.
    const QByteArray folder = socketFolder().toUtf8();
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray user = kAdmin.toUtf8();
    const QByteArray name = database.toUtf8();
    const char *keywords[] = {"host", "port", "user", "dbname", "client_encoding", nullptr};
    const char *values[] = {folder.constData(), port.constData(), user.constData(), name.constData(), "UTF8", nullptr};
    // Separate keywords and values need no quoting. The final 0 makes libpq take `database` as a
    // plain name even if it looks like a connection string.
    PGconn *connection = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(connection) != CONNECTION_OK) {
        answer.error = QString::fromUtf8(PQerrorMessage(connection));
        // A failed connection has to be released as well, and only after its error message has
        // been copied.
        PQfinish(connection);
        return answer;
    }
    // PQexec() runs several statements as one transaction unless they control it themselves, and
    // returns the result of the last one only.
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    answer.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!answer.ok)
        answer.error = QString::fromUtf8(PQresultErrorMessage(result));
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList cells;
        // A NULL has length 0 here and so reads like an empty text.
        for (int column = 0; column < PQnfields(result); ++column)
            cells.append(QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column)));
        answer.rows.append(cells.join(QLatin1Char('|')));
    }
    PQclear(result);
    PQfinish(connection);
    return answer;
}

bool PrivateServer::createDatabase(const QString &name)
{
    // Sent alone, since CREATE DATABASE cannot run inside a transaction. template0 permits an
    // encoding other than the template's own and holds nothing added to template1.
    const Answer made = admin(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(name));
    // admin() only returns its error, so it is passed to fail() here to be kept like the other
    // failures.
    return made.ok || fail(QStringLiteral("CREATE DATABASE %1 failed: %2").arg(name, made.error));
}
