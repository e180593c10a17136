// The engine's own speed for one statement, in a process of its own so that
// nothing the program sets up in the engine (its page cache memory, its
// settings) applies: the engine library is loaded as it comes, a connection
// is opened with the key, the schema is read (deriving the key before the
// clock starts), and the statement is stepped through the C interface, every
// cell's text asked for and dropped.
//
//   bench_floor_probe [--cache KIB] [--warm-up SQL] [--repeat N] [--limit ROWS]
//                     FILE KEY SQL [NAME VALUE]...
//
// Prints one line per run: milliseconds, rows, bytes of text.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include <sqlcipher/sqlite3.h>

namespace {

// The engine's functions, looked up by name at run time instead of linked in. Each field's type
// must match the C declaration, because `resolve()` casts the address without a check.
struct Engine {
    int (*open_v2)(const char *, sqlite3 **, int, const char *);
    int (*key)(sqlite3 *, const void *, int);
    int (*prepare_v2)(sqlite3 *, const char *, int, sqlite3_stmt **, const char **);
    int (*step)(sqlite3_stmt *);
    int (*finalize)(sqlite3_stmt *);
    int (*bind_parameter_count)(sqlite3_stmt *);
    const char *(*bind_parameter_name)(sqlite3_stmt *, int);
    int (*bind_text)(sqlite3_stmt *, int, const char *, int, void (*)(void *));
    int (*column_count)(sqlite3_stmt *);
    const unsigned char *(*column_text)(sqlite3_stmt *, int);
    int (*column_bytes)(sqlite3_stmt *, int);
    const char *(*errmsg)(sqlite3 *);
};

// Ends the process with code 2, which `EngineFloor::probe()` turns into an exception.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_floor_probe: %s\n", what);
    std::exit(2);
}

// `F` is deduced from the field passed in, so the cast takes that field's type. A name the library
// lacks stops the program with that name as the message.
template <typename F>
void resolve(QLibrary &library, F &slot, const char *name)
{
    slot = reinterpret_cast<F>(library.resolve(name));
    if (!slot)
        fail(name);
}

sqlite3_stmt *prepare(const Engine &e, sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = nullptr;
    // Empty SQL or a lone comment compiles to SQLITE_OK with a null statement, hence the second
    // test. The null last argument drops the tail, so of several statements in `sql` just the
    // first is compiled.
    if (e.prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK || !stmt)
        fail(e.errmsg(db));
    return stmt;
}

// Steps a statement for its effect alone: a setting applied, the schema read, or pages brought
// into the cache. The rows are dropped.
void runToEnd(const Engine &e, sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = prepare(e, db, sql);
    while (e.step(stmt) == SQLITE_ROW) {
    }
    e.finalize(stmt);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString cacheKiB, warmUp;
    int repeat = 1;
    qint64 limit = -1;
    // Options come first, each with a value; the first argument without the dashes begins the
    // fixed ones.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (args.isEmpty())
            fail("option without value");
        const QString value = args.takeFirst();
        if (option == QLatin1String("--cache"))
            cacheKiB = value;
        else if (option == QLatin1String("--warm-up"))
            warmUp = value;
        else if (option == QLatin1String("--repeat"))
            repeat = value.toInt();
        else if (option == QLatin1String("--limit"))
            limit = value.toLongLong();
        else
            fail("unknown option");
    }
    // Three fixed arguments plus whole pairs make an odd count: 5 is one pair, while 4 is a name
    // without its value.
    if (args.size() < 3 || args.size() % 2 == 0)
        fail("usage: [options] FILE KEY SQL [NAME VALUE]...");

    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("db.db")));
    if (!library.load())
        fail("cannot load db.db");
    Engine e{};
    resolve(library, e.open_v2, "sqlite3_open_v2");
    resolve(library, e.key, "sqlite3_key");
    resolve(library, e.prepare_v2, "sqlite3_prepare_v2");
    resolve(library, e.step, "sqlite3_step");
    resolve(library, e.finalize, "sqlite3_finalize");
    resolve(library, e.bind_parameter_count, "sqlite3_bind_parameter_count");
    resolve(library, e.bind_parameter_name, "sqlite3_bind_parameter_name");
    resolve(library, e.bind_text, "sqlite3_bind_text");
    resolve(library, e.column_count, "sqlite3_column_count");
    resolve(library, e.column_text, "sqlite3_column_text");
    resolve(library, e.column_bytes, "sqlite3_column_bytes");
    resolve(library, e.errmsg, "sqlite3_errmsg");

    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
    if (e.open_v2(QFile::encodeName(args.at(0)).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail("cannot open the file");
    const QByteArray key = args.at(1).toUtf8();
    // The key must be set before anything reads the file. A wrong key shows up at the first
    // statement that does.
    e.key(db, key.constData(), int(key.size()));
    // A negative `cache_size` counts KiB and a positive one pages, so 64000 becomes `-64000`,
    // about 64 MB. It is set before the warm-up so that the pages read there have room to stay.
    // Without the option the engine's default holds.
    if (!cacheKiB.isEmpty())
        runToEnd(e, db, "PRAGMA cache_size = -" + cacheKiB.toUtf8());
    runToEnd(e, db, "SELECT count(*) FROM sqlite_master");
    if (!warmUp.isEmpty())
        runToEnd(e, db, warmUp.toUtf8());

    const QByteArray sql = args.at(2).toUtf8();
    // All repeats use one connection, so later runs find pages that earlier ones left in the
    // cache.
    for (int run = 0; run < repeat; ++run) {
        QElapsedTimer clock;
        // The time covers compiling, binding, stepping and finalizing, not just the reading of
        // rows.
        clock.start();
        sqlite3_stmt *stmt = prepare(e, db, sql);
        for (int a = 3; a + 1 < args.size(); a += 2) {
            // Names are given bare on the command line: `id` matches `:id` in the SQL.
            const QByteArray name = (QLatin1Char(':') + args.at(a)).toUtf8();
            const QByteArray value = args.at(a + 1).toUtf8();
            // Parameters are numbered from 1. A name the statement lacks is passed over, and a
            // parameter given no value stays NULL. SQLITE_TRANSIENT makes the engine copy the
            // text, which is needed because `value` is gone before the first step.
            for (int i = 1; i <= e.bind_parameter_count(stmt); ++i)
                if (name == e.bind_parameter_name(stmt, i))
                    e.bind_text(stmt, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        const int columns = e.column_count(stmt);
        qint64 rows = 0, bytes = 0;
        // The limit is tested before the step, so with 100 the engine never looks for row 101. A
        // negative limit reads to the end.
        while ((limit < 0 || rows < limit) && e.step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                // Asking for the text first turns numbers into text, and `column_bytes` then gives
                // that text's length. NULL adds 0.
                e.column_text(stmt, c);
                bytes += e.column_bytes(stmt, c);
            }
        }
        e.finalize(stmt);
        // `EngineFloor::probe()` splits this line at the spaces and expects exactly three fields.
        std::printf("%.3f %lld %lld\n", double(clock.nsecsElapsed()) / 1e6, rows, bytes);
    }
    std::fflush(stdout);
    return 0;
}
