/*
 * Finds an SQLite client library at run time and fills a table of function pointers through which
 * callers reach the engine. load() tries the file beside the executable, then the system's search,
 * and resolves each entry point into a new SqliteApi. A missing required entry throws, so no
 * caller receives a half-filled table; the optional ones stay null and must be tested before a
 * call. The opened library ends up owned by the returned object, which is shared as const.
 */
#include "core/database/sqliteapi.h"

#include "core/database/databaseerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Null means the file could not be loaded. It is not an error yet, so that load() can go on to the
// next place.
std::unique_ptr<QLibrary> openLibrary(const QString &fileName)
{
    auto library = std::make_unique<QLibrary>(fileName);
#ifndef TENKARO_NO_DEEP_BIND
    // Deep binding keeps the engine's calls into itself inside its own file,
    // even when another SQLite build is already loaded in the process. (The
    // sanitizer build leaves it out: AddressSanitizer cannot run with it.)
    library->setLoadHints(QLibrary::DeepBindHint);
#endif
    if (!library->load())
        return nullptr;
    return library;
}

// F is deduced from the slot, so the address is cast to whatever signature the header declares;
// nothing checks that the library's function really has it. An optional entry that is missing
// leaves its slot null.
template <typename F>
void resolve(QLibrary &library, F &slot, const char *name, bool required = true)
{
    slot = reinterpret_cast<F>(library.resolve(name));
    if (!slot && required)
        throw DatabaseError(QStringLiteral("数据库引擎“%1”缺少入口 %2，无法使用")
                                .arg(QFileInfo(library.fileName()).fileName(), QLatin1String(name)));
}

// Empty stands for the real folder. A change counts for later calls of load(), not for tables
// already made.
QString g_folderForTesting;

} // namespace

void SqliteApi::setExecutableFolderForTesting(const QString &folder)
{
    g_folderForTesting = folder;
}

std::shared_ptr<const SqliteApi> SqliteApi::load(const QString &libraryName)
{
    std::unique_ptr<QLibrary> library;
    const QString folder =
        g_folderForTesting.isEmpty() ? QCoreApplication::applicationDirPath() : g_folderForTesting;
    // The name is tested as given: without its suffix it does not match the file here and is left
    // to the search below. An empty folder is skipped because QDir would take it for the current
    // directory.
    const QString beside = QDir(folder).filePath(libraryName);
    if (!folder.isEmpty() && QFileInfo::exists(beside))
        library = openLibrary(beside);
    // Reached also when the file beside the executable exists but would not load.
    if (!library)
        library = openLibrary(libraryName);
    if (!library)
        throw DatabaseError(QStringLiteral("无法载入数据库引擎“%1”").arg(libraryName));

    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<SqliteApi> api(new SqliteApi);
    QLibrary &lib = *library;
    resolve(lib, api->key, "sqlite3_key", false);
    resolve(lib, api->rekey, "sqlite3_rekey", false);
    resolve(lib, api->open_v2, "sqlite3_open_v2");
    resolve(lib, api->close_v2, "sqlite3_close_v2");
    resolve(lib, api->errmsg, "sqlite3_errmsg");
    resolve(lib, api->extended_errcode, "sqlite3_extended_errcode");
    resolve(lib, api->errstr, "sqlite3_errstr");
    resolve(lib, api->busy_timeout, "sqlite3_busy_timeout");
    resolve(lib, api->busy_handler, "sqlite3_busy_handler");
    resolve(lib, api->prepare_v2, "sqlite3_prepare_v2");
    resolve(lib, api->finalize, "sqlite3_finalize");
    resolve(lib, api->step, "sqlite3_step");
    resolve(lib, api->reset, "sqlite3_reset");
    resolve(lib, api->clear_bindings, "sqlite3_clear_bindings");
    resolve(lib, api->bind_parameter_count, "sqlite3_bind_parameter_count");
    resolve(lib, api->bind_parameter_name, "sqlite3_bind_parameter_name");
    resolve(lib, api->bind_text, "sqlite3_bind_text");
    resolve(lib, api->column_count, "sqlite3_column_count");
    resolve(lib, api->column_name, "sqlite3_column_name");
    resolve(lib, api->column_type, "sqlite3_column_type");
    resolve(lib, api->column_int64, "sqlite3_column_int64");
    resolve(lib, api->column_decltype, "sqlite3_column_decltype", false);
    resolve(lib, api->column_text, "sqlite3_column_text");
    resolve(lib, api->column_blob, "sqlite3_column_blob");
    resolve(lib, api->column_bytes, "sqlite3_column_bytes");
    resolve(lib, api->changes, "sqlite3_changes");
    resolve(lib, api->get_autocommit, "sqlite3_get_autocommit");
    resolve(lib, api->progress_handler, "sqlite3_progress_handler");
    resolve(lib, api->create_function, "sqlite3_create_function");
    resolve(lib, api->value_text, "sqlite3_value_text");
    resolve(lib, api->value_bytes, "sqlite3_value_bytes");
    resolve(lib, api->value_type, "sqlite3_value_type");
    resolve(lib, api->result_int, "sqlite3_result_int");
    resolve(lib, api->result_null, "sqlite3_result_null");
    resolve(lib, api->result_blob, "sqlite3_result_blob");
    resolve(lib, api->result_error_code, "sqlite3_result_error_code");
    resolve(lib, api->user_data, "sqlite3_user_data");
    resolve(lib, api->get_auxdata, "sqlite3_get_auxdata");
    resolve(lib, api->set_auxdata, "sqlite3_set_auxdata");
    resolve(lib, api->backup_init, "sqlite3_backup_init");
    resolve(lib, api->backup_step, "sqlite3_backup_step");
    resolve(lib, api->backup_finish, "sqlite3_backup_finish");
    // Handed over last: if a resolve() above throws, both the table and the library object are
    // released on the way out.
    api->m_library = std::move(library);
    return api;
}
