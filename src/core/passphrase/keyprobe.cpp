#include "core/passphrase/keyprobe.h"

#include "core/database/databaseerror.h"
#include "core/database/databasemessages.h"
#include "core/database/sqliteapi.h"
#include "core/directory/directorydatabase.h"

#include <QFile>
#include <QFileInfo>

namespace KeyProbe {

namespace {

bool isPlainSqliteFile(const QString &path)
{
    QFile file(path);
    static const QByteArray kHeader("SQLite format 3\0", 16);
    return file.open(QIODevice::ReadOnly) && file.read(16) == kHeader;
}

using DatabaseMessages::OpenProblem;

Result refused(const QString &path, OpenProblem problem, const QString &library = {}, const QString &engineText = {})
{
    return {Verdict::Unusable, DatabaseMessages::cannotOpen(path, problem, 0, library, engineText)};
}

// The engine refused with `code`: another program holds the file's lock, or
// something no other key would change.
Result engineRefused(const QString &path, int code, const QString &engineText)
{
    return {DatabaseMessages::isBusy(code) ? Verdict::Busy : Verdict::Unusable,
            DatabaseMessages::cannotOpen(path, DatabaseMessages::openProblemOf(code), code, {}, engineText)};
}

// The first statement of any connection: where a wrong key shows.
Result readSchema(const SqliteApi &api, sqlite3 *db, const QString &path)
{
    sqlite3_stmt *statement = nullptr;
    int rc = api.prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = api.step(statement);
        api.finalize(statement);
    }
    if (rc == SQLITE_ROW)
        return {Verdict::Opens, {}};
    if ((rc & 0xff) == SQLITE_NOTADB)
        return {Verdict::WrongKey, {}};
    return engineRefused(path, api.extended_errcode(db), QString::fromUtf8(api.errmsg(db)));
}

} // namespace

Result check(const QString &databasePath, const QString &key)
{
    // Opening never works without a key, so an empty one is simply wrong.
    if (key.isEmpty())
        return {Verdict::WrongKey, {}};
    const ConnectionSettings settings = directoryConnectionSettings(databasePath, key);
    const QString path = QFileInfo(databasePath).absoluteFilePath();
    const QString &library = settings.clientLibrary;
    std::shared_ptr<const SqliteApi> api;
    try {
        api = SqliteApi::load(library);
    } catch (const DatabaseError &error) {
        return refused(path, OpenProblem::NoEngine, library, error.message());
    }
    if (!api->key)
        return refused(path, OpenProblem::EngineWithoutEncryption, library);

    if (!QFileInfo(path).isFile())
        return refused(path, OpenProblem::Missing);
    if (isPlainSqliteFile(path))
        return refused(path, OpenProblem::NotEncrypted);

    // Read-write, as the program opens it: a read-only connection could not
    // roll back the journal of an interrupted write and would fail instead.
    sqlite3 *db = nullptr;
    const int rc = api->open_v2(QFile::encodeName(path).constData(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db ? api->extended_errcode(db) : rc;
        const QString message = db ? QString::fromUtf8(api->errmsg(db)) : QString::fromUtf8(api->errstr(rc));
        if (db)
            api->close_v2(db);
        return engineRefused(path, code, message);
    }
    const QByteArray keyBytes = key.toUtf8();
    Result result;
    if (api->key(db, keyBytes.constData(), int(keyBytes.size())) != SQLITE_OK) {
        result = engineRefused(path, api->extended_errcode(db), QString::fromUtf8(api->errmsg(db)));
    } else {
        api->busy_timeout(db, Connection::kBusyWaitMs);
        result = readSchema(*api, db, path);
    }
    api->close_v2(db);
    return result;
}

} // namespace KeyProbe
