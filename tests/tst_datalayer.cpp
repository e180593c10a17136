/*
 * Checks how the data layer opens an encrypted database, runs statements, words its errors and
 * answers LIKE. The tests that need a database build a Fixture with starting SQL, work on it
 * through a Session or Connection, and often look at the result again through the fixture. An
 * unencrypted SQLite engine stands beside them, as the reference for LIKE and as the maker of a
 * plain file. Tests with a matching _data function run once for each row of that table. The folder
 * in which the engine library is looked for is state shared by the whole process, so it is reset
 * after each run.
 */
#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/likefunction.h"
#include "core/database/likepattern.h"
#include "core/database/statement.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/spotlist.h"
#include "core/settings/settings.h"
#include "support/fixture.h"
#include "support/coretest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// The message of the error that `f` throws, or "(no error)".
template <typename F>
QString errorOf(F &&f)
{
    // Only a DatabaseError is turned into text. Other exception types pass through to the caller.
    try {
        f();
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Ids run from 1 to `count`, and arg() fills both places of %1, so i = 12 gives the row (12,
// 'r12', -1). A count of zero gives an empty script.
QString numberedRows(int count)
{
    QString sql;
    for (int i = 1; i <= count; ++i)
        sql += QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (%1, 'r%1', -1);\n").arg(i);
    return sql;
}

// The engine without encryption, as a test's own tool.
struct PlainEngine {
    // Holding this pointer as a member keeps the function table alive until the destructor body
    // has closed `db` through it.
    std::shared_ptr<const SqliteApi> api = SqliteApi::load(QStringLiteral(TENKARO_PLAIN_SQLITE));
    sqlite3 *db = nullptr;

    // The default path gives a private database in memory. With a real path, SQLITE_OPEN_CREATE
    // makes the file if it is not there.
    explicit PlainEngine(const QString &path = QStringLiteral(":memory:"))
    {
        api->open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~PlainEngine() { api->close_v2(db); }

    // Runs the first statement in `sql` only, and takes a single step. A query that yields a row
    // counts as success just like a statement that finishes without one.
    bool run(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        // After a failed prepare `stmt` is still null, so there is nothing to finalize on this way
        // out.
        if (api->prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        const int rc = api->step(stmt);
        api->finalize(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    // `text LIKE pattern` as the engine itself answers it.
    bool like(const QByteArray &text, const QByteArray &pattern)
    {
        // The text is parameter 1 and the pattern parameter 2, in the order of the operator. An
        // empty QByteArray still has a non-null constData(), so it is bound as an empty string and
        // not as NULL.
        sqlite3_stmt *stmt = nullptr;
        api->prepare_v2(db, "SELECT ?1 LIKE ?2", -1, &stmt, nullptr);
        api->bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        api->bind_text(stmt, 2, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        api->step(stmt);
        // The text belongs to the statement, so it has to be read before finalize(). A NULL answer
        // gives an empty QByteArray and therefore reads as false.
        const bool result = QByteArray(reinterpret_cast<const char *>(api->column_text(stmt, 0))) == "1";
        api->finalize(stmt);
        return result;
    }
};

// SQLite leaves a new file empty until something is written, so it is the CREATE TABLE that makes
// this a real plain database. The engine closes the file on return, before the caller measures its
// size.
bool writePlainDatabase(const QString &path)
{
    PlainEngine engine(path);
    return engine.run("CREATE TABLE qy (id INTEGER PRIMARY KEY, qy TEXT, pid TEXT)");
}

// Each value is one way in which opening can fail. failures_data() pairs it with a piece of the
// message, and failures() prepares the files, library folder or key that bring it about.
enum class Situation {
    DatabaseAbsent,
    ClientLibraryAbsent,
    LibraryWithoutKey,
    WrongKey,
    NotADatabase,
    LockedByAnotherConnection,
    PlainSqliteFile,
    NoKey,
};

} // namespace

// Needed for the enum to travel through a QTest data column. It has to stand outside the unnamed
// namespace, since it specializes a template of Qt's at global scope.
Q_DECLARE_METATYPE(Situation)

class TestDataLayer : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function and every data row, also when a check failed
    // halfway. A library folder set for one row therefore cannot leak into the next.
    void cleanup() { SqliteApi::setExecutableFolderForTesting({}); }

    // The expected texts are fragments of the message, as failures() looks for them with
    // contains() and checks the opening words with the file path separately.
    void failures_data()
    {
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("database absent") << Situation::DatabaseAbsent << QStringLiteral("文件不存在。请把钓场库文件放回");
        QTest::newRow("client library absent")
            << Situation::ClientLibraryAbsent << QStringLiteral("无法载入数据库引擎“db.db”。请重新安装");
        QTest::newRow("library without sqlite3_key")
            << Situation::LibraryWithoutKey << QStringLiteral("数据库引擎“db.db”不支持加密。请重新安装");
        // With an encrypted file the engine cannot tell these two apart.
        QTest::newRow("wrong key") << Situation::WrongKey << QStringLiteral("或者密钥不对。请确认使用的密钥正确");
        QTest::newRow("file that is no database")
            << Situation::NotADatabase << QStringLiteral("文件不是钓场库、已损坏，或者密钥不对");
        QTest::newRow("locked by another connection")
            << Situation::LockedByAnotherConnection << QStringLiteral("文件正被其他程序使用，等候数秒后仍未释放");
        QTest::newRow("a plain SQLite file: never read or written in the clear")
            << Situation::PlainSqliteFile << QStringLiteral("文件没有加密");
        QTest::newRow("no key at all") << Situation::NoKey << QStringLiteral("没有设置钓场库的密钥");
    }
    void failures()
    {
        QFETCH(Situation, situation);
        QFETCH(QString, expected);
        Fixture fixture(numberedRows(3));
        // Left empty for the case of the absent library, and given a db.db of the wrong kind for
        // the library without a key function.
        QTemporaryDir libraries;
        QString path = fixture.databasePath();
        // This key has to fit the fixture's file, because the locked case ends with an open() that
        // must succeed with it.
        QString key = QStringLiteral("plov73");
        std::unique_ptr<Connection> holder; // a second connection, for the lock
        switch (situation) {
        case Situation::DatabaseAbsent:
            // The folder is missing as well as the file, and neither may be created by the attempt
            // to open.
            path = QDir(fixture.folder()).filePath(QStringLiteral("absent/fidb.db"));
            break;
        case Situation::ClientLibraryAbsent:
            SqliteApi::setExecutableFolderForTesting(libraries.path());
            break;
        case Situation::LibraryWithoutKey:
            // The copy takes the name the loader looks for, so loading succeeds and the failure
            // comes from the missing encryption support.
            QVERIFY(QFile::copy(QStringLiteral(TENKARO_PLAIN_SQLITE), libraries.filePath("db.db")));
            SqliteApi::setExecutableFolderForTesting(libraries.path());
            break;
        case Situation::WrongKey:
            key = QStringLiteral("sesame-wrong");
            break;
        case Situation::NotADatabase: {
            // The braces are needed because `file` is initialized inside a case, and they also
            // close it, so the 4096 bytes are on disk before the connection reads them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
            break;
        }
        case Situation::LockedByAnotherConnection:
            holder = std::make_unique<Connection>(directoryConnectionSettings(path, kTestKey));
            // The transaction is left open on purpose: the lock lasts until holder->rollback()
            // near the end of the test.
            holder->executeScript(QStringLiteral("BEGIN EXCLUSIVE; UPDATE qy SET qy = qy;"));
            break;
        case Situation::PlainSqliteFile:
            // The encrypted file must go first, or the plain engine would open that one instead of
            // creating its own.
            QVERIFY(QFile::remove(path));
            QVERIFY(writePlainDatabase(path));
            break;
        case Situation::NoKey:
            key.clear();
            break;
        }
        // Measured after the switch, because the plain file only exists from then on. For an
        // absent file the size is 0, and it is not looked at.
        const qint64 plainDatabaseSize = QFileInfo(path).size();
        Connection connection(directoryConnectionSettings(path, key));
        const QString message = errorOf([&] { connection.open(); });
        QVERIFY2(message.contains(expected), qPrintable(message));
        // Which file, in Chinese: nothing of the engine's English reaches the user.
        const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        QVERIFY2(message.startsWith(QStringLiteral("无法打开钓场库“%1”：").arg(file)), qPrintable(message));
        // The order of removal matters. For a path ending in fidb.db, taking out “db.db” first
        // would leave “fi” behind, and taking out the bare name first would keep the full path
        // from being found. What remains may hold no two Latin letters in a row.
        QString rest = message;
        rest.remove(file).remove(QFileInfo(path).fileName()).remove(QStringLiteral("db.db"));
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))), qPrintable(message));
        QVERIFY(!connection.isConnected());
        // Every string contains the empty string, so the case without a key has to be left out of
        // this check.
        QVERIFY2(key.isEmpty() || !message.contains(key), "the key must never be part of a message");
        if (situation == Situation::PlainSqliteFile)
            QCOMPARE(QFileInfo(path).size(), plainDatabaseSize); // not touched
        if (situation == Situation::DatabaseAbsent) {
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
            // SQLite can create a missing file when it opens one, so the refusal alone would not
            // show that the disk was left as it was.
            QVERIFY(!QFile::exists(path));
        }
        if (situation == Situation::LockedByAnotherConnection) {
            holder->rollback();
            connection.open(); // the lock is gone, the same connection now opens
            QVERIFY(connection.isConnected());
        }
    }

    void openingSwitchesForeignKeysOn()
    {
        // SQLite keeps this setting for each connection, and its usual default is off, so every
        // new connection has to switch it on.
        Fixture fixture;
        Session session(fixture);
        QCOMPARE(session.rows(QStringLiteral("PRAGMA foreign_keys")), QStringList{QStringLiteral("1")});
    }

    void idsAreBoundAsTextAndNamesIgnoreCase()
    {
        Fixture fixture(numberedRows(20)
                        + QStringLiteral("INSERT INTO fish (id, qyid, reservoir) VALUES (5, 12, 'x');"));
        Session session(fixture);
        Statement statement(session.connection, QStringLiteral("select QY, Pid from qy where ID = :ID"),
                            {{QStringLiteral("id"), QStringLiteral("12")}});
        // Values come back in the order of the names asked for. The SQL says :ID, QY and Pid,
        // while the caller says id, qy and PID.
        QCOMPARE(statement.firstRow({QStringLiteral("qy"), QStringLiteral("PID")}),
                 (QStringList{QStringLiteral("r12"), QStringLiteral("-1")}));
        // Column indexes start at 0, so Pid, the second of the two columns, is 1. An unknown name
        // gives -1.
        QCOMPARE(statement.columnIndex(QStringLiteral("pid")), 1);
        QCOMPARE(statement.columnIndex(QStringLiteral("nope")), -1);
        QVERIFY(!errorOf([&] { statement.firstRow({QStringLiteral("nope")}); }).isEmpty());
        // The statement is built and never stepped, so the unknown parameter has to be reported by
        // the constructor.
        QCOMPARE(errorOf([&] {
                     Statement(session.connection, QStringLiteral("select * from qy where id = :id"),
                               {{QStringLiteral("other"), QStringLiteral("1")}});
                 }),
                 QStringLiteral("程序内部错误：语句中没有参数“other”。"));

        // A text key stored through a parameter lands as the number it spells.
        QCOMPARE(session.rows(QStringLiteral("select typeof(qyid) from fish where qyid = :q"),
                              {{QStringLiteral("Q"), QStringLiteral("12")}}),
                 QStringList{QStringLiteral("integer")});
    }

    void nullReadsAsEmptyAndNoRowReadsEmpty()
    {
        Fixture fixture(QStringLiteral("INSERT INTO fish (reservoir) VALUES (NULL);"));
        Session session(fixture);
        const QString sql = QStringLiteral("select reservoir, id from fish where id = :id");
        Statement one(session.connection, sql, {{QStringLiteral("id"), QStringLiteral("1")}});
        // NULL and an empty text look the same here, since QString compares null and empty as
        // equal.
        QCOMPARE(one.firstRow({QStringLiteral("reservoir"), QStringLiteral("id")}),
                 (QStringList{QString(), QStringLiteral("1")}));
        Statement none(session.connection, sql, {{QStringLiteral("id"), QStringLiteral("99")}});
        // With no row, firstRow() still gives one empty string for each name, so callers may index
        // the list without checking its length.
        QCOMPARE(none.firstRow({QStringLiteral("reservoir"), QStringLiteral("id")}), (QStringList{QString(), QString()}));
        // A parameter given no value is NULL.
        Statement unbound(session.connection, sql);
        // Comparing with NULL is never true in SQL, so the query runs without an error and finds
        // no row.
        QVERIFY(!unbound.next());
    }

    void textComesBackUnchanged()
    {
        Fixture fixture;
        Session session(fixture);
        // The first two characters lie outside the basic plane: a surrogate pair each in UTF-16,
        // four bytes in UTF-8. The quotes, wildcards and backslash need no escaping, because the
        // text is bound and never becomes part of the SQL.
        const QString text = QStringLiteral("🎣 𠮷野家 한강 € ñ 鲫鱼\t\"'%_ \\ end");
        Statement insert(session.connection, QStringLiteral("insert into fish (reservoir) values (:r)"),
                         {{QStringLiteral("r"), text}});
        QCOMPARE(insert.execute(), 1);
        // The same text is used in the condition, so it must survive being stored, being compared
        // and being read back.
        QCOMPARE(session.rows(QStringLiteral("select reservoir from fish where reservoir = :r"),
                              {{QStringLiteral("r"), text}}),
                 QStringList{text});
    }

    void aStatementHoldsNoLockOnceItGoes()
    {
        Fixture fixture(numberedRows(100));
        Session session(fixture);
        {
            // The inner block matters: its end destroys the statement while the session lives on,
            // so it is the statement and not the connection that gives up the lock.
            Statement list(session.connection, QStringLiteral("select * from qy"));
            QVERIFY(list.next()); // half read: the file is locked for writers
            QVERIFY(!errorOf([&] { fixture.exec(QStringLiteral("INSERT INTO qy (qy) VALUES ('w')")); }).isEmpty());
        }
        // Another connection gets in at once.
        fixture.exec(QStringLiteral("INSERT INTO qy (qy) VALUES ('w')"));
        // 100 rows plus one. Had the insert during the half-read query gone through as well, there
        // would be 102.
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from qy")), QStringLiteral("101"));
    }

    // Whatever errno or engine code caused it, every kind of failure reads
    // in Chinese: neither the system's nor the engine's English words, nor
    // its bare detail, reach the window.
    void everyFailureReadsWithoutEnglish_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("engineCode");
        QTest::addColumn<int>("systemError");
        using Kind = DatabaseError::Kind;
        // A row carries either a system error or an engine code, with the other set to 0. The
        // shift binds tighter than the bitwise or: primary 10 with extended 4 is 10 | 4 * 256 =
        // 1034. That makes 140 + 28 * 9 = 392 rows for each kind.
        for (const Kind kind : {Kind::Statement, Kind::NotSaved, Kind::Write, Kind::BackUp}) {
            for (int number = 1; number <= 140; ++number)
                QTest::addRow("kind %d, errno %d", int(kind), number) << int(kind) << 0 << number;
            // The primary codes, and each with the extended bits the engine sets.
            for (int primary = 1; primary <= 28; ++primary)
                for (int extended = 0; extended <= 32; extended += 4)
                    QTest::addRow("kind %d, engine code %d", int(kind), primary | extended << 8)
                        << int(kind) << (primary | extended << 8) << 0;
        }
    }
    void everyFailureReadsWithoutEnglish()
    {
        QFETCH(int, kind);
        QFETCH(int, engineCode);
        QFETCH(int, systemError);
        // The path holds no Latin letters, so the whole message can be searched without first
        // cutting the path out.
        const QString path = QStringLiteral("/钓场/副本");
        // Both details are English, so a message that merely passed its detail on would fail the
        // search below.
        for (const QString &detail : {QStringLiteral("disk I/O error"), QStringLiteral("no such table: qy")}) {
            const DatabaseError error(DatabaseError::Kind(kind), path, engineCode, systemError, {}, detail);
            QVERIFY2(error.message().contains(QStringLiteral("“%1”").arg(path)), qPrintable(error.message()));
            static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
            QVERIFY2(!english.match(error.message()).hasMatch(), qPrintable(error.message()));
        }
    }

    void aStopCheckStopsAStatementAndTheConnectionGoesOn()
    {
        Fixture fixture(numberedRows(3));
        Session session(fixture);
        bool stop = true;
        session.connection.setStopCheck([&] { return stop; });
        bool cancelled = false;
        try {
            // count(*) gives its row only after the recursion ends, which it never does. The check
            // must therefore be asked while a single next() is running; asking between rows would
            // hang the test.
            Statement endless(session.connection, QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                                                 "SELECT x + 1 FROM c) SELECT count(*) FROM c"));
            endless.next();
        } catch (const StoppedOnRequest &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        // The lambda holds `stop` by reference, so the check stays installed and now answers no.
        // The same connection must then work as before.
        stop = false;
        QCOMPARE(session.rows(QStringLiteral("select count(*) from qy")), QStringList{QStringLiteral("3")});
    }

    void aReadOnlyConnectionReadsButNeverWrites()
    {
        Fixture fixture(numberedRows(3));
        ConnectionSettings settings = directoryConnectionSettings(fixture.databasePath(), kTestKey);
        settings.readOnly = true;
        // Nothing calls open() here: the first use of a connection opens it.
        Connection reader(settings);
        // SQLite names an unaliased column after its expression as written, hence the column name
        // “count(*)”.
        QCOMPARE(Statement(reader, QStringLiteral("select count(*) from qy")).firstRow({QStringLiteral("count(*)")}),
                 QStringList{QStringLiteral("3")});
        QVERIFY(errorOf([&] { reader.executeScript(QStringLiteral("DELETE FROM qy")); }).contains(QStringLiteral("只读")));
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from qy")), QStringLiteral("3"));
    }

    void orderByLine_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<QString>("expected");
        // QtTest turns plain string literals into QString, which is why they fit these columns. An
        // ordering may be a column number or an expression, with or without a direction.
        QTest::newRow("added as a new last line") << "select a from t" << "8" << "select a from t\nORDER BY 8";
        QTest::newRow("replaces an ordering line, any case")
            << "select a from t\norder by 8 DESC" << "a IS NULL, a" << "select a from t\nORDER BY a IS NULL, a";
        QTest::newRow("only a line that begins with it")
            << "select a from t where b = 'ORDER BY'" << "12 DESC"
            << "select a from t where b = 'ORDER BY'\nORDER BY 12 DESC";
        QTest::newRow("a trailing line break stays last")
            << "select a from t\n" << "8" << "select a from t\nORDER BY 8\n";
    }
    void orderByLine()
    {
        // Only text is handled here, so the test needs neither a fixture nor a connection.
        QFETCH(QString, sql);
        QFETCH(QString, ordering);
        QFETCH(QString, expected);
        QCOMPARE(SpotList::withOrderByLine(sql, ordering), expected);
    }

    void rollbackUndoesTheTransaction()
    {
        Fixture fixture;
        Connection connection(directoryConnectionSettings(fixture.databasePath(), kTestKey));
        connection.startTransaction();
        QVERIFY(connection.inTransaction());
        connection.executeScript(QStringLiteral("INSERT INTO qy (qy) VALUES ('x')"));
        connection.rollback();
        QVERIFY(!connection.inTransaction());
        // The fixture started without rows, so a 1 here would mean that the insert had outlived
        // the rollback.
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from qy")), QStringLiteral("0"));
    }

    void likeAnswersAsTheEngineDoes()
    {
        // Every pattern and text over a small alphabet that holds the
        // wildcards, both cases of a letter and characters of several lengths.
        PlainEngine engine;
        // Each entry is a whole character, so a draw cannot split the surrogate pair of the last
        // one. In UTF-8 they take 1, 2, 3 or 4 bytes, which shows whether “_” consumes a character
        // or just a byte.
        const QStringList alphabet{"a", "A", "b", "%", "_", "水", "é", "🎣"};
        auto randomText = [&](QRandomGenerator &random, int maxLength) {
            QString text;
            // bounded() excludes its upper limit, hence the + 1. Length 0 can be drawn too, so
            // empty patterns and empty texts are covered.
            const int length = random.bounded(maxLength + 1);
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(alphabet.size())];
            return text.toUtf8();
        };
        // The fixed seed gives the same 20000 pairs on every run, so a mismatch can be reproduced.
        QRandomGenerator random(20261214);
        for (int n = 0; n < 20000; ++n) {
            const QByteArray pattern = randomText(random, 5);
            const QByteArray text = randomText(random, 6);
            const bool expected = engine.like(text, pattern);
            if (LikePattern::matches(pattern.toStdString(), text.toStdString()) != expected)
                QFAIL(qPrintable(QStringLiteral("'%1' LIKE '%2' should be %3")
                                     .arg(QString::fromUtf8(text), QString::fromUtf8(pattern))
                                     .arg(expected)));
        }
    }

    // Only A to Z fold: the letters at both ends of the alphabet, and the
    // signs just outside it, which differ from each other by the same bit.
    void likeFoldsOnlyTheLettersAToZ_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("matches");
        // Upper and lower case differ by 32: A is 65 and a is 97. So do @ (64) and ` (96), and [
        // (91) and { (123), which is why a fold that ignores that bit without checking the range
        // would go wrong.
        for (const auto &[upper, lower] : {std::pair{"A", "a"}, {"Z", "z"}, {"M", "m"}}) {
            QTest::addRow("%s matches %s", upper, lower) << QByteArray(upper) << QByteArray(lower) << true;
            QTest::addRow("%s matches %s", lower, upper) << QByteArray(lower) << QByteArray(upper) << true;
        }
        // The same bit apart, yet no letters: @ and `, [ and {.
        for (const auto &[below, above] : {std::pair{"@", "`"}, {"[", "{"}}) {
            QTest::addRow("%s is not %s", below, above) << QByteArray(below) << QByteArray(above) << false;
            QTest::addRow("%s is not %s", above, below) << QByteArray(above) << QByteArray(below) << false;
        }
        QTest::newRow("@ is not a") << QByteArray("@") << QByteArray("a") << false;
        QTest::newRow("[ is not z") << QByteArray("[") << QByteArray("z") << false;
        QTest::newRow("` is not A") << QByteArray("`") << QByteArray("A") << false;
        QTest::newRow("{ is not Z") << QByteArray("{") << QByteArray("Z") << false;
    }
    void likeFoldsOnlyTheLettersAToZ()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, text);
        QFETCH(bool, matches);
        PlainEngine engine;
        // Alone, as words to look for, and after a wildcard: each way of
        // matching that the pattern can take.
        const QList<std::pair<QByteArray, QByteArray>> shapes{
            {pattern, text}, {'%' + pattern + '%', "x" + text + "x"}, {'_' + pattern, "x" + text}, {pattern + "%b", text + "b"}};
        // For pattern A and text a the pairs are A on a, %A% on xax, _A on xa, and A%b on ab. The
        // added x and b must differ from the tested characters, or a pair that should not match
        // could do so through them.
        for (const auto &[p, t] : shapes) {
            // The engine is asked first, which confirms the expected value itself before our two
            // ways of matching are held against it.
            QCOMPARE(engine.like(t, p), matches);
            QCOMPARE(LikePattern::matches(p.toStdString(), t.toStdString()), matches);
            QCOMPARE(LikePattern::Compiled(p.toStdString()).matches(t.toStdString()), matches);
        }
    }

    void likeTakesAPatternFromEachRow()
    {
        // A pattern that changes from row to row is looked at afresh each
        // time; a bound one once for the statement. Both answer alike.
        Fixture fixture(QStringLiteral(
            "INSERT INTO fish (id, reservoir, bz) VALUES (1, 'abc', 'a%'), (2, 'abc', '%x%'),"
            " (3, '黑龙潭水库', '%水库'), (4, 'ABC', '%b%'), (5, 'abc', '%abc%'), (6, 'ab', '%abc%');"));
        Session session(fixture);
        // Row 2 fails as 'abc' has no x, and row 6 because 'ab' is shorter than the letters in
        // '%abc%'. Row 4 matches only by folding case.
        QCOMPARE(session.rows(QStringLiteral("select id from fish where reservoir like bz order by id")).join(u','),
                 QStringLiteral("1,3,4,5"));
        // One bound pattern for all rows: only row 3, which has no b in either case, drops out.
        QCOMPARE(session.rows(QStringLiteral("select id from fish where reservoir like :p order by id"),
                              {{QStringLiteral("p"), QStringLiteral("%B%")}})
                     .join(u','),
                 QStringLiteral("1,2,4,5,6"));
        // One text against a pattern from each row: the first row's pattern
        // is not kept for the others.
        QCOMPARE(session.rows(QStringLiteral("select id from fish where :t like bz order by id"),
                              {{QStringLiteral("t"), QStringLiteral("abc")}})
                     .join(u','),
                 QStringLiteral("1,4,5,6"));
    }

    void likeInStatementsIsTheQuickOne()
    {
        // The engine's own LIKE needs minutes for this; the connection's
        // answers at once, with the same result.
        Fixture fixture(QStringLiteral("INSERT INTO fish (reservoir) VALUES ('%1');").arg(QString(200, u'a')));
        // The stored text is 200 times the letter a. With many “%a” pieces and no b to end on, a
        // matcher that goes back at each wildcard tries a huge number of ways to place them before
        // it can say no.
        Session session(fixture);
        const QString count = QStringLiteral("select count(*) from fish where reservoir like :p");
        QCOMPARE(session.rows(count, {{QStringLiteral("p"), QStringLiteral("a%a%a%a%a%a%a%a%b")}}),
                 QStringList{QStringLiteral("0")});
        // The counterpart that must match: eight letters and one more character fit easily into
        // 200. It shows that the quick answer is not simply a no.
        QCOMPARE(session.rows(count, {{QStringLiteral("p"), QStringLiteral("A%a%a%a%a%a%a%a%_")}}),
                 QStringList{QStringLiteral("1")});
        // NULL on either side gives NULL, not 0. Both columns read as empty, and rows() joins them
        // with a bar, so only the bar is left.
        QCOMPARE(session.rows(QStringLiteral("select null like 'a', 'a' like null")), QStringList{QStringLiteral("|")});
    }

    void likeKeepsEachEnginesOwnEntryPoints()
    {
        // Another engine in the process (the plain SQLite here) gets a LIKE
        // of its own; the directory's connections keep answering with theirs.
        Fixture fixture(QStringLiteral("INSERT INTO fish (reservoir) VALUES ('黑龙潭水库');"));
        // Opened before the other engine gets its LIKE and queried again after it, while `after`
        // is opened later. Together they cover connections from both sides of the installation.
        Session before(fixture);
        const QString count = QStringLiteral("select count(*) from fish where reservoir like :p");
        QCOMPARE(before.rows(count, {{QStringLiteral("p"), QStringLiteral("%龙潭%")}}), QStringList{QStringLiteral("1")});
        PlainEngine engine;
        // SQLite carries out the LIKE operator by calling the SQL function like(), so from here on
        // engine.like() is answered by the installed function.
        QCOMPARE(LikeFunction::install(engine.api, engine.db, nullptr), SQLITE_OK);
        QVERIFY(engine.like("Abc", "a%"));
        QVERIFY(!engine.like("Abc", "%x%"));
        Session after(fixture);
        QCOMPARE(after.rows(count, {{QStringLiteral("p"), QStringLiteral("%水库")}}), QStringList{QStringLiteral("1")});
        // Back to the older session, with a pattern it has not seen, so that its LIKE has to run
        // again now that two engines have one.
        QCOMPARE(before.rows(count, {{QStringLiteral("p"), QStringLiteral("x%")}}), QStringList{QStringLiteral("0")});
        // “_” has to take the three bytes of the first character as one.
        QVERIFY(engine.like("水库", "_库"));
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
TENKARO_CORE_TEST_MAIN(TestDataLayer)
#include "tst_datalayer.moc"
