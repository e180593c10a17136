#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A PostgreSQL server of a test's own: made with initdb in a fresh folder
// under /tmp, listening on a Unix socket in that folder (and, when asked, on
// a free port of the loopback address, with TLS when asked), stopped and
// removed when the object goes. Run as root (as the tests and CI are), the
// server runs as the unprivileged `postgres` account (or `nobody`), since
// initdb and the server refuse root.
//
// The server never outlives the test: a supervising shell (privateserver.sh,
// in a session of its own) reads a pipe from this process and stops the
// server and removes the folder when the pipe closes, which the kernel does
// when the test ends or dies, however it dies; the server gets a signal when
// that shell dies.
//
// Nothing is shared with another server on the machine: the folder is new,
// the socket is in it, only its owner (and root) may enter it, and the
// loopback port asks for a password. The role `admin` is the superuser; it
// logs in without a password on the socket only.
class PrivateServer {
public:
    struct Options {
        // Also listen on 127.0.0.1, at a port no one uses.
        bool loopback = false;
        // Offer TLS on the loopback port, with a certificate for "localhost"
        // and 127.0.0.1 made for this server (implies loopback).
        bool tls = false;
        // Lines of pg_hba.conf put before the server's own (first match wins).
        QStringList accessLines;
        // Settings given to the server (`name=value`).
        QStringList settings;
        // Where initdb and postgres are; empty: programFolder().
        QString programs;
    };
    static inline const QString kAdmin = QStringLiteral("admin");

    explicit PrivateServer(Options options);
    PrivateServer() : PrivateServer(Options{}) {}
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // Makes the server on first use and starts it; false with failure()
    // saying why (no server programs installed, initdb failed, ...).
    bool start();
    // A fast shutdown (sessions end, open transactions roll back); the data
    // stays for the next start().
    bool stop();
    bool isRunning() const { return m_running; }
    const QString &failure() const { return m_failure; }

    QString socketFolder() const;
    int port() const { return m_port; }
    // The server's main process (the postmaster); 0 when none runs.
    qint64 serverPid() const;
    // The certificate the server shows (Options::tls).
    QString certificatePath() const;
    // The folder where PostgreSQL's programs are (initdb, psql, ...): the
    // newest /usr/lib/postgresql/*/bin that has them; empty when none has.
    static QString programFolder();

    // A connection URI to `database` as `user`: on the socket, or on the
    // loopback port with `overLoopback`. `extra` is added to its query
    // (`sslmode=disable`, ...).
    QString uri(const QString &user, const QString &database, bool overLoopback = false,
                const QString &extra = {}) const;

    // Runs `sql` as the superuser on `database` on a connection of its own
    // (several statements allowed); the rows of the last one, cells joined
    // by "|". False in `ok` with the server's words in `error`.
    struct Answer {
        bool ok = false;
        QStringList rows;
        QString error;
    };
    Answer admin(const QString &sql, const QString &database = QStringLiteral("postgres")) const;
    bool createDatabase(const QString &name);
    // What the server wrote to its log.
    QString log() const;

private:
    bool fail(const QString &why);
    bool make();
    bool runAsOwner(const QString &program, const QStringList &arguments, int timeoutMs);
    bool tell(const QByteArray &command, const QByteArray &answer);
    bool waitUntilReady();
    QStringList serverCommand() const;
    QStringList asOwner() const;
    bool makeCertificate();

    Options m_options;
    QString m_programs;
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_supervisor;
    bool m_made = false;
    bool m_running = false;
    int m_port = 5432;
    bool m_portChosen = false;
    // The account the server runs as when this process is root; -1 otherwise.
    int m_ownerUid = -1;
    int m_ownerGid = -1;
    QString m_failure;
};
