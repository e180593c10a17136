#pragma once

#include <QLibrary>
#include <QString>
#include <memory>

#include <sqlcipher/sqlite3.h>

// The SQLite entry points, resolved at run time from the client library file.
// Nothing of SQLite is linked at build time, so the engine (and with it the
// encryption extension) is whatever the deployment ships as the client library.
class SqliteApi {
public:
    // Loads `libraryName` from the executable's folder, then through the
    // system's ordinary library search. Throws DatabaseError when neither works
    // or when an entry point is missing.
    static std::shared_ptr<const SqliteApi> load(const QString &libraryName);

    // Tests point "the executable's folder" elsewhere; empty restores it.
    static void setExecutableFolderForTesting(const QString &folder);

    // Null when the library has no encryption extension.
    int (*key)(sqlite3 *, const void *, int) = nullptr;
    // Re-encrypts the whole file under a new key in one write transaction;
    // null when the library has no encryption extension. SQLCipher 3 returns
    // SQLITE_OK even when that transaction failed (another connection held
    // the file, the disk was full): only reading the file with the new key
    // tells whether it happened.
    int (*rekey)(sqlite3 *, const void *, int) = nullptr;

    int (*open_v2)(const char *, sqlite3 **, int, const char *) = nullptr;
    int (*close_v2)(sqlite3 *) = nullptr;
    const char *(*errmsg)(sqlite3 *) = nullptr;
    int (*extended_errcode)(sqlite3 *) = nullptr;
    const char *(*errstr)(int) = nullptr;
    int (*busy_timeout)(sqlite3 *, int) = nullptr;
    int (*busy_handler)(sqlite3 *, int (*)(void *, int), void *) = nullptr;
    int (*prepare_v2)(sqlite3 *, const char *, int, sqlite3_stmt **, const char **) = nullptr;
    int (*finalize)(sqlite3_stmt *) = nullptr;
    int (*step)(sqlite3_stmt *) = nullptr;
    int (*reset)(sqlite3_stmt *) = nullptr;
    int (*clear_bindings)(sqlite3_stmt *) = nullptr;
    int (*bind_parameter_count)(sqlite3_stmt *) = nullptr;
    const char *(*bind_parameter_name)(sqlite3_stmt *, int) = nullptr;
    int (*bind_text)(sqlite3_stmt *, int, const char *, int, void (*)(void *)) = nullptr;
    int (*column_count)(sqlite3_stmt *) = nullptr;
    const char *(*column_name)(sqlite3_stmt *, int) = nullptr;
    int (*column_type)(sqlite3_stmt *, int) = nullptr;
    sqlite3_int64 (*column_int64)(sqlite3_stmt *, int) = nullptr;
    // Null when the library was built without declared types.
    const char *(*column_decltype)(sqlite3_stmt *, int) = nullptr;
    const unsigned char *(*column_text)(sqlite3_stmt *, int) = nullptr;
    const void *(*column_blob)(sqlite3_stmt *, int) = nullptr;
    int (*column_bytes)(sqlite3_stmt *, int) = nullptr;
    int (*changes)(sqlite3 *) = nullptr;
    int (*get_autocommit)(sqlite3 *) = nullptr;
    void (*progress_handler)(sqlite3 *, int, int (*)(void *), void *) = nullptr;
    int (*create_function)(sqlite3 *, const char *, int, int, void *,
                           void (*)(sqlite3_context *, int, sqlite3_value **),
                           void (*)(sqlite3_context *, int, sqlite3_value **), void (*)(sqlite3_context *)) = nullptr;
    const unsigned char *(*value_text)(sqlite3_value *) = nullptr;
    int (*value_bytes)(sqlite3_value *) = nullptr;
    int (*value_type)(sqlite3_value *) = nullptr;
    void (*result_int)(sqlite3_context *, int) = nullptr;
    void (*result_null)(sqlite3_context *) = nullptr;
    void (*result_blob)(sqlite3_context *, const void *, int, void (*)(void *)) = nullptr;
    void (*result_error_code)(sqlite3_context *, int) = nullptr;
    void *(*user_data)(sqlite3_context *) = nullptr;
    void *(*get_auxdata)(sqlite3_context *, int) = nullptr;
    void (*set_auxdata)(sqlite3_context *, int, void *, void (*)(void *)) = nullptr;
    sqlite3_backup *(*backup_init)(sqlite3 *, const char *, sqlite3 *, const char *) = nullptr;
    int (*backup_step)(sqlite3_backup *, int) = nullptr;
    int (*backup_finish)(sqlite3_backup *) = nullptr;

private:
    SqliteApi() = default;
    std::unique_ptr<QLibrary> m_library;
};
