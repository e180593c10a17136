#include "core/database/connection.h"

#include "core/database/databaseerror.h"
#include "core/database/databasemessages.h"
#include "core/database/likefunction.h"
#include "core/database/sortkeyfunction.h"
#include "core/database/pagecache.h"
#include "core/server/servercredentials.h"
#include "core/server/serverconnection.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <utility>

#include <sys/stat.h>

namespace {

// How many engine steps pass between two asks whether to stop.
constexpr int kProgressSteps = 4000;
// How many pages the online back-up copies between two asks whether to stop.
constexpr int kCopyStepPages = 256;
// How long a wait for a lock sleeps between two tries.
constexpr int kBusyPollMs = 10;

bool startsAsPlainSqliteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray kHeader("SQLite format 3\0", 16);
    return file.read(16) == kHeader;
}

// Which file `path` names now (symbolic links followed): its device and
// inode; zeros when no file has that name.
std::pair<quint64, quint64> fileIdentity(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {0, 0};
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

} // namespace

QString ConnectionSettings::shownName() const
{
    return server ? server->shown() : QDir::toNativeSeparators(databasePath);
}

Connection::Connection(ConnectionSettings settings)
    : m_settings(std::move(settings)), m_path(QFileInfo(m_settings.databasePath).absoluteFilePath())
{
    if (m_settings.server) {
        m_server = std::make_unique<ServerConnection>(*m_settings.server,
                                                      ServerCredentials::answering(m_settings.credentials));
        m_server->setReadOnly(m_settings.readOnly);
    }
}

Connection::~Connection()
{
    close();
}

bool Connection::isConnected() const
{
    return m_server ? m_server->isConnected() : m_db != nullptr;
}

void Connection::refuseOnServer() const
{
    if (m_server)
        throw DatabaseError(QStringLiteral("程序内部错误：这项操作只适用于钓场库文件，不适用于服务器上的钓场库。"));
}

void Connection::open()
{
    if (m_server)
        return m_server->open();
    try {
        openWithoutLog();
    } catch (const DatabaseError &error) {
        if (!error.detail().isEmpty())
            qWarning().noquote() << "Opening" << QDir::toNativeSeparators(m_path) << "failed:" << error.detail();
        throw;
    }
}

void Connection::openWithoutLog()
{
    if (m_server)
        return m_server->open();
    if (m_db)
        return;
    using DatabaseMessages::OpenProblem;
    const QString &path = m_path;
    const QString &libraryName = m_settings.clientLibrary;
    const auto refuse = [&](OpenProblem problem, int code = 0, const QString &engineText = {}) {
        return DatabaseError(DatabaseMessages::cannotOpen(path, problem, code, libraryName, engineText), code,
                             engineText);
    };

    std::shared_ptr<const SqliteApi> api;
    try {
        api = SqliteApi::load(libraryName);
    } catch (const DatabaseError &error) {
        throw refuse(OpenProblem::NoEngine, 0, error.message());
    }
    const QString &key = m_settings.key;
    if (!key.isEmpty() && !api->key)
        throw refuse(OpenProblem::EngineWithoutEncryption);
    if (!m_settings.createIfMissing && !QFileInfo(path).isFile())
        throw refuse(OpenProblem::Missing);
    // Without a key the engine would read and write the file in the clear.
    if (key.isEmpty())
        throw refuse(OpenProblem::NoKey);
    if (QFileInfo::exists(path) && startsAsPlainSqliteFile(path))
        throw refuse(OpenProblem::NotEncrypted);

    // Each connection is used by one thread at a time (the one that made
    // it), so the engine need not lock it around every call.
    int flags = (m_settings.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (m_settings.createIfMissing && !m_settings.readOnly)
        flags |= SQLITE_OPEN_CREATE;
    m_api = std::move(api);
    const int rc = m_api->open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    try {
        // The engine makes a handle that says why even when opening fails,
        // unless it has no memory for one.
        if (rc != SQLITE_OK && m_db)
            throwEngineError();
        if (rc != SQLITE_OK)
            raise(rc, QString::fromUtf8(m_api->errstr(rc)));
        if (!m_file)
            noteFile();
        openFile(path);
    } catch (const StoppedOnRequest &) {
        close();
        throw;
    } catch (const DatabaseError &error) {
        close();
        throw refuse(DatabaseMessages::openProblemOf(error.engineCode()), error.engineCode(), error.detail());
    }
}

void Connection::openFile(const QString &path)
{
    const QByteArray keyBytes = m_settings.key.toUtf8();
    if (m_api->key(m_db, keyBytes.constData(), int(keyBytes.size())) != SQLITE_OK)
        throwEngineError();
    // A lock held by another program is waited for, a while (kBusyWaitMs).
    m_api->busy_handler(m_db, &Connection::onBusy, this);
    if (LikeFunction::install(m_api, m_db, &m_likeStop) != SQLITE_OK || SortKeyFunction::install(m_api, m_db) != SQLITE_OK)
        throwEngineError();
    m_api->progress_handler(
        m_db, kProgressSteps, [](void *self) { return static_cast<Connection *>(self)->askToStop() ? 1 : 0; }, this);
    // The first read of the schema is where a wrong key or a file that is
    // no database shows.
    runWithoutRows("SELECT count(*) FROM sqlite_master");
    runWithoutRows("PRAGMA foreign_keys = ON");
    if (m_settings.pageCacheBudgetBytes > 0) {
        const qint64 kib = PageCache::cacheKiB(QFileInfo(path).size(), m_settings.pageCacheBudgetBytes);
        // Negative: a size in KiB rather than in pages.
        runWithoutRows("PRAGMA cache_size = -" + QByteArray::number(kib));
    }
}

bool Connection::fileWasReplaced() const
{
    return !m_server && m_file && fileIdentity(m_path) != *m_file;
}

void Connection::noteFile()
{
    if (!m_server)
        m_file = fileIdentity(m_path);
}

bool Connection::followFile()
{
    if (!fileWasReplaced())
        return false;
    close();
    noteFile();
    return true;
}

bool Connection::askToStop() noexcept
{
    try {
        return m_shouldStop && m_shouldStop();
    } catch (...) {
        return false; // nothing may unwind through the engine
    }
}

void Connection::stopIfAsked()
{
    if (askToStop())
        throw StoppedOnRequest();
}

int Connection::onBusy(void *self, int timesBefore)
{
    auto *connection = static_cast<Connection *>(self);
    if (timesBefore == 0)
        connection->m_waitingSince.start();
    if (connection->askToStop()) {
        connection->m_stoppedWaiting = true;
        return 0;
    }
    if (connection->m_waitingSince.elapsed() >= kBusyWaitMs)
        return 0;
    QThread::msleep(kBusyPollMs);
    return 1;
}

void Connection::close()
{
    if (m_server)
        return m_server->close();
    if (!m_db)
        return;
    // close_v2 defers the close until every statement still held by a query is
    // finalized, so queries outliving the connection stay safe.
    m_api->close_v2(m_db);
    m_db = nullptr;
}

void Connection::setKey(const QString &key)
{
    refuseOnServer();
    close();
    m_settings.key = key;
}

sqlite3 *Connection::handle()
{
    refuseOnServer();
    open();
    return m_db;
}

const std::shared_ptr<const SqliteApi> &Connection::api()
{
    refuseOnServer();
    open();
    return m_api;
}

void Connection::startTransaction()
{
    if (m_server)
        return m_server->startTransaction(m_settings.readOnly ? ServerConnection::Isolation::RepeatableRead
                                                              : ServerConnection::Isolation::ReadCommitted);
    open();
    runWithoutRows("BEGIN DEFERRED");
}

void Connection::startWriteLockedTransaction()
{
    if (!m_server)
        return executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    m_server->startTransaction();
    try {
        m_server->executeScript(QStringLiteral("LOCK TABLE qy, fish IN SHARE ROW EXCLUSIVE MODE"));
    } catch (...) {
        m_server->rollbackQuietly();
        throw;
    }
}

void Connection::commit()
{
    if (m_server)
        return m_server->commit();
    open();
    runWithoutRows("COMMIT");
}

void Connection::rollback()
{
    if (m_server)
        return m_server->rollback();
    if (!m_db || m_api->get_autocommit(m_db))
        return; // nothing open: the failed statement may already have ended it
    runWithoutRows("ROLLBACK");
}

bool Connection::inTransaction() const
{
    if (m_server)
        return m_server->inTransaction();
    return m_db && !m_api->get_autocommit(m_db);
}

void Connection::setStopCheck(std::function<bool()> shouldStop)
{
    if (m_server)
        m_server->setStopCheck(shouldStop);
    m_shouldStop = std::move(shouldStop);
}

void Connection::setPatience(int milliseconds)
{
    if (m_server)
        m_server->setPatience(milliseconds);
}

void Connection::executeScript(const QString &sql)
{
    if (m_server)
        return m_server->executeScript(sql);
    open();
    runWithoutRows(sql.toUtf8());
}

void Connection::copyInto(Connection &target)
{
    refuseOnServer();
    target.refuseOnServer();
    open();
    target.open();
    sqlite3_backup *backup = m_api->backup_init(target.m_db, "main", m_db, "main");
    if (!backup)
        target.throwEngineError();
    int rc;
    // A step at a time, so that a long copy can be stopped between steps.
    while ((rc = m_api->backup_step(backup, kCopyStepPages)) == SQLITE_OK) {
        if (askToStop()) {
            m_api->backup_finish(backup);
            throw StoppedOnRequest();
        }
    }
    m_api->backup_finish(backup);
    if (rc == SQLITE_DONE)
        return;
    // A wait for this file's lock that the stop check ended is a stopped copy.
    if (std::exchange(m_stoppedWaiting, false) && DatabaseMessages::isBusy(rc))
        throw StoppedOnRequest();
    target.raise(rc, QString::fromUtf8(target.m_api->errmsg(target.m_db)));
}

void Connection::throwEngineError() const
{
    refuseOnServer();
    raise(m_api->extended_errcode(m_db), QString::fromUtf8(m_api->errmsg(m_db)));
}

void Connection::raise(int rc, const QString &engineText) const
{
    // A wait for a lock that the stop check ended is a stopped statement too.
    const bool stoppedWaiting = std::exchange(m_stoppedWaiting, false);
    if ((rc & 0xff) == SQLITE_INTERRUPT || (stoppedWaiting && DatabaseMessages::isBusy(rc)))
        throw StoppedOnRequest();
    throw DatabaseError(DatabaseError::Kind::Statement, m_path, rc, 0, {}, engineText);
}

void Connection::runWithoutRows(const QByteArray &utf8)
{
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        if (m_api->prepare_v2(m_db, tail, int(end - tail), &stmt, &tail) != SQLITE_OK)
            throwEngineError();
        if (!stmt)
            continue; // blank or comment-only rest
        int rc;
        while ((rc = m_api->step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const int code = m_api->extended_errcode(m_db);
            const QString message = QString::fromUtf8(m_api->errmsg(m_db));
            m_api->finalize(stmt);
            raise(code, message);
        }
        m_api->finalize(stmt);
    }
}
