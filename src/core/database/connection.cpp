#include "core/database/connection.h"

#include "core/database/databaseerror.h"

#include <QDir>
#include <QFileInfo>

Connection::Connection(ConnectionSettings settings) : m_settings(std::move(settings)) {}

Connection::~Connection()
{
    close();
}

void Connection::open()
{
    if (m_db)
        return;

    const QString &libraryName = m_settings.clientLibrary;
    auto api = SqliteApi::load(libraryName);
    const QString &key = m_settings.key;
    if (!key.isEmpty() && !api->key)
        throw DatabaseError(
            QStringLiteral("The SQLite library in use (%1) does not support database encryption.")
                .arg(libraryName));

    const QString path = QFileInfo(m_settings.databasePath).absoluteFilePath();
    if (!m_settings.createIfMissing && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("Database \"%1\" does not exist.")
                                .arg(QDir::toNativeSeparators(path)));

    int flags = SQLITE_OPEN_READWRITE;
    if (m_settings.createIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *db = nullptr;
    const int rc = api->open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(api->errmsg(db))
                                   : QString::fromUtf8(api->errstr(rc));
        if (db)
            api->close_v2(db);
        throw DatabaseError(QStringLiteral("%1: %2").arg(message, QDir::toNativeSeparators(path)));
    }

    m_api = std::move(api);
    m_db = db;
    try {
        if (!key.isEmpty()) {
            const QByteArray keyBytes = key.toUtf8();
            if (m_api->key(m_db, keyBytes.constData(), int(keyBytes.size())) != SQLITE_OK)
                throwEngineError();
        }
        // A lock held by another process fails at once rather than waiting.
        m_api->busy_timeout(m_db, 0);
        // The first read of the schema is where a wrong key or a file that is
        // no database shows.
        runWithoutRows("SELECT count(*) FROM sqlite_master");
        runWithoutRows("PRAGMA foreign_keys = ON");
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    if (!m_db)
        return;
    // close_v2 defers the close until every statement still held by a query is
    // finalized, so queries outliving the connection stay safe.
    m_api->close_v2(m_db);
    m_db = nullptr;
}

sqlite3 *Connection::handle()
{
    open();
    return m_db;
}

const std::shared_ptr<const SqliteApi> &Connection::api()
{
    open();
    return m_api;
}

void Connection::startTransaction()
{
    open();
    runWithoutRows("BEGIN DEFERRED");
}

void Connection::commit()
{
    open();
    runWithoutRows("COMMIT");
}

void Connection::rollback()
{
    if (!m_db || m_api->get_autocommit(m_db))
        return; // nothing open: the failed statement may already have ended it
    runWithoutRows("ROLLBACK");
}

void Connection::rollbackQuietly() noexcept
{
    try {
        rollback();
    } catch (const DatabaseError &) {
    }
}

bool Connection::inTransaction() const
{
    return m_db && !m_api->get_autocommit(m_db);
}

void Connection::executeScript(const QString &sql)
{
    open();
    runWithoutRows(sql.toUtf8());
}

void Connection::throwEngineError() const
{
    throw DatabaseError(QString::fromUtf8(m_api->errmsg(m_db)));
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
            const DatabaseError error(QString::fromUtf8(m_api->errmsg(m_db)));
            m_api->finalize(stmt);
            throw error;
        }
        m_api->finalize(stmt);
    }
}
