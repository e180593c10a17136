#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/likepattern.h"
#include "core/database/query.h"
#include "core/database/sqltext.h"
#include "core/settings/settings.h"
#include "support/fixture.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>

namespace {

// The message of the error that `f` throws, or "(no error)".
template <typename F>
QString errorOf(F &&f)
{
    try {
        f();
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

QString numberedRows(int count)
{
    QString sql;
    for (int i = 1; i <= count; ++i)
        sql += QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (%1, 'r%1', -1);\n").arg(i);
    return sql;
}

// The engine without encryption, as a test's own tool.
struct PlainEngine {
    std::shared_ptr<const SqliteApi> api = SqliteApi::load(QStringLiteral(TENKARO_PLAIN_SQLITE));
    sqlite3 *db = nullptr;

    explicit PlainEngine(const QString &path = QStringLiteral(":memory:"))
    {
        api->open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~PlainEngine() { api->close_v2(db); }

    bool run(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (api->prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        const int rc = api->step(stmt);
        api->finalize(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    // `text LIKE pattern` as the engine itself answers it.
    bool like(const QByteArray &text, const QByteArray &pattern)
    {
        sqlite3_stmt *stmt = nullptr;
        api->prepare_v2(db, "SELECT ?1 LIKE ?2", -1, &stmt, nullptr);
        api->bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        api->bind_text(stmt, 2, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        api->step(stmt);
        const bool result = QByteArray(reinterpret_cast<const char *>(api->column_text(stmt, 0))) == "1";
        api->finalize(stmt);
        return result;
    }
};

bool writePlainDatabase(const QString &path)
{
    PlainEngine engine(path);
    return engine.run("CREATE TABLE qy (id INTEGER PRIMARY KEY, qy TEXT, pid TEXT)");
}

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

Q_DECLARE_METATYPE(Situation)

class TestDataLayer : public TenkaroTest {
    Q_OBJECT
protected:
    void cleanupTest() override { SqliteApi::setExecutableFolderForTesting({}); }

private slots:
    void failures_data()
    {
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("database absent") << Situation::DatabaseAbsent << QStringLiteral("does not exist");
        QTest::newRow("client library absent")
            << Situation::ClientLibraryAbsent << QStringLiteral("Cannot load client library: db.db");
        QTest::newRow("library without sqlite3_key")
            << Situation::LibraryWithoutKey << QStringLiteral("does not support database encryption");
        QTest::newRow("wrong key") << Situation::WrongKey << QStringLiteral("not a database");
        QTest::newRow("file that is no database") << Situation::NotADatabase << QStringLiteral("not a database");
        QTest::newRow("locked by another connection")
            << Situation::LockedByAnotherConnection << QStringLiteral("database is locked");
        QTest::newRow("a plain SQLite file: never read or written in the clear")
            << Situation::PlainSqliteFile << QStringLiteral("is not encrypted");
        QTest::newRow("no key at all") << Situation::NoKey << QStringLiteral("No database key is set");
    }
    void failures()
    {
        QFETCH(Situation, situation);
        QFETCH(QString, expected);
        Fixture fixture(numberedRows(3));
        QTemporaryDir libraries;
        QString path = fixture.databasePath();
        QString key = QStringLiteral("plov73");
        std::unique_ptr<Connection> holder; // a second connection, for the lock
        switch (situation) {
        case Situation::DatabaseAbsent:
            path = QDir(fixture.folder()).filePath(QStringLiteral("absent/fidb.db"));
            break;
        case Situation::ClientLibraryAbsent:
            SqliteApi::setExecutableFolderForTesting(libraries.path());
            break;
        case Situation::LibraryWithoutKey:
            QVERIFY(QFile::copy(QStringLiteral(TENKARO_PLAIN_SQLITE), libraries.filePath("db.db")));
            SqliteApi::setExecutableFolderForTesting(libraries.path());
            break;
        case Situation::WrongKey:
            key = QStringLiteral("sesame-wrong");
            break;
        case Situation::NotADatabase: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
            break;
        }
        case Situation::LockedByAnotherConnection:
            holder = std::make_unique<Connection>(directoryConnectionSettings(path, kTestKey));
            holder->executeScript(QStringLiteral("BEGIN EXCLUSIVE; UPDATE qy SET qy = qy;"));
            break;
        case Situation::PlainSqliteFile:
            QVERIFY(QFile::remove(path));
            QVERIFY(writePlainDatabase(path));
            break;
        case Situation::NoKey:
            key.clear();
            break;
        }
        const qint64 plainDatabaseSize = QFileInfo(path).size();
        Connection connection(directoryConnectionSettings(path, key));
        const QString message = errorOf([&] { connection.open(); });
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY(!connection.isConnected());
        QVERIFY2(key.isEmpty() || !message.contains(key), "the key must never be part of a message");
        if (situation == Situation::PlainSqliteFile)
            QCOMPARE(QFileInfo(path).size(), plainDatabaseSize); // not touched
        if (situation == Situation::DatabaseAbsent) {
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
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
        Fixture fixture;
        Session session(fixture);
        Query &query = session.query;
        query.setSql(QStringLiteral("PRAGMA foreign_keys"));
        query.open();
        QCOMPARE(query.value(0, 0), QStringLiteral("1"));
    }

    void idsAreBoundAsTextAndNamesIgnoreCase()
    {
        Fixture fixture(numberedRows(20)
                        + QStringLiteral("INSERT INTO fish (id, qyid, reservoir) VALUES (5, 12, 'x');"));
        Session session(fixture);
        Query &query = session.query;
        query.setSql(QStringLiteral("select QY, Pid from qy where ID = :ID"));
        query.setParam(QStringLiteral("id"), QStringLiteral("12"));
        query.open();
        QCOMPARE(query.recordCount(), 1);
        QCOMPARE(query.fieldByName(QStringLiteral("qy")), QStringLiteral("r12"));
        QCOMPARE(query.fieldByName(QStringLiteral("PID")), QStringLiteral("-1"));
        QVERIFY(!errorOf([&] { query.fieldByName(QStringLiteral("nope")); }).isEmpty());
        QCOMPARE(errorOf([&] { query.setParam(QStringLiteral("other"), QStringLiteral("1")); }),
                 QStringLiteral("Parameter 'other' not found"));

        // A text key stored through a parameter lands as the number it spells.
        query.setSql(QStringLiteral("select typeof(qyid) from fish where qyid = :q"));
        query.setParam(QStringLiteral("Q"), QStringLiteral("12"));
        query.open();
        QCOMPARE(query.value(0, 0), QStringLiteral("integer"));
    }

    void nullReadsAsEmptyAndNoRowReadsEmpty()
    {
        Fixture fixture(QStringLiteral("INSERT INTO fish (reservoir) VALUES (NULL);"));
        Session session(fixture);
        Query &query = session.query;
        query.setSql(QStringLiteral("select reservoir, id from fish where id = :id"));
        query.setParam(QStringLiteral("id"), QStringLiteral("1"));
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("reservoir")), QString());
        query.setParam(QStringLiteral("id"), QStringLiteral("99"));
        query.open();
        QVERIFY(query.isEmpty());
        QCOMPARE(query.fieldByName(QStringLiteral("id")), QString());
    }

    void textComesBackUnchanged()
    {
        Fixture fixture;
        Session session(fixture);
        const QString text = QStringLiteral("🎣 𠮷野家 한강 € ñ 鲫鱼\t\"'%_ \\ end");
        Query &query = session.query;
        query.setSql(QStringLiteral("insert into fish (reservoir) values (:r)"));
        query.setParam(QStringLiteral("r"), text);
        QCOMPARE(query.execute(), 1);
        query.setSql(QStringLiteral("select reservoir from fish where reservoir = :r"));
        query.open();
        QCOMPARE(query.recordCount(), 1);
        QCOMPARE(query.value(0, 0), text);
    }

    void rowsComeInBlocksUntilFetchAll()
    {
        Fixture fixture(numberedRows(100));
        Session session(fixture);
        Query &query = session.query;
        QSignalSpy fetched(&query, &Query::rowsFetched);
        query.setSql(QStringLiteral("select * from qy"));
        query.open();
        QCOMPARE(query.recordCount(), 30);
        QVERIFY(query.canFetchMore());
        query.fetchMore();
        QCOMPARE(query.recordCount(), 60);
        QCOMPARE(fetched.size(), 1);
        query.last();
        QCOMPARE(query.recordCount(), 100);
        QCOMPARE(query.currentRow(), 99);
        QVERIFY(!query.canFetchMore());

        query.setFetchAll(true);
        query.open();
        QCOMPARE(query.recordCount(), 100);
        QVERIFY(!query.canFetchMore());
    }

    void refreshKeepsTheCurrentRow()
    {
        Fixture fixture(numberedRows(100));
        Session session(fixture);
        Connection &connection = session.connection;
        Query &query = session.query;
        query.setSql(QStringLiteral("select * from qy where id > :low"));
        query.setParam(QStringLiteral("low"), QStringLiteral("10"));
        query.open();
        query.fetchToEnd();
        query.setCurrentRow(64); // id 75, beyond the first block
        QCOMPARE(query.fieldByName(QStringLiteral("id")), QStringLiteral("75"));

        query.refresh();
        QCOMPARE(query.param(QStringLiteral("LOW")), QStringLiteral("10"));
        QCOMPARE(query.fieldByName(QStringLiteral("id")), QStringLiteral("75"));
        QCOMPARE(query.currentRow(), 64);

        Query remove;
        remove.setConnection(&connection);
        remove.setSql(QStringLiteral("DELETE FROM qy WHERE id = 75"));
        QCOMPARE(remove.execute(), 1);
        query.refresh();
        QCOMPARE(query.currentRow(), 0);
        QCOMPARE(query.fieldByName(QStringLiteral("id")), QStringLiteral("11"));
    }

    void replacingTheStatementKeepsNamedValues()
    {
        Query query;
        query.setSql(QStringLiteral("select * from fish where qyid = :qyid"));
        query.setParam(QStringLiteral("qyid"), QStringLiteral("3"));
        query.setSql(SqlText::withOrderByLine(query.sql(), QStringLiteral("8 DESC")));
        QCOMPARE(query.param(QStringLiteral("qyid")), QStringLiteral("3"));
        query.setSql(QStringLiteral("select * from fish"));
        QVERIFY(query.parameterNames().isEmpty());
        QCOMPARE(query.param(QStringLiteral("qyid")), QString());
    }

    void orderByLine_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<QString>("expected");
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
        QFETCH(QString, sql);
        QFETCH(QString, ordering);
        QFETCH(QString, expected);
        QCOMPARE(SqlText::withOrderByLine(sql, ordering), expected);
    }

    void parameterNamesSkipQuotesAndComments()
    {
        QCOMPARE(SqlText::parameterNames(QStringLiteral(
                     "select ':no' from t -- :nor\nwhere a = :A and b = :b /* :c */ or c = :a")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void writesWhileAListIsHalfRead()
    {
        Fixture fixture(numberedRows(100));
        Session session(fixture);
        Connection &connection = session.connection;
        Query &list = session.query;
        list.setSql(QStringLiteral("select * from qy"));
        list.open();
        QVERIFY(list.canFetchMore()); // its statement is still reading

        Query write;
        write.setConnection(&connection);
        write.setSql(QStringLiteral("insert into qy (qy, pid) values ('new', -1)"));
        connection.startTransaction();
        write.execute();
        connection.commit();
        connection.startTransaction();
        write.execute();
        connection.rollback();

        list.fetchToEnd();
        QVERIFY(list.recordCount() >= 100);
        list.refresh();
        list.fetchToEnd();
        QCOMPARE(list.recordCount(), 101);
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
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from qy")), QStringLiteral("0"));
    }

    void likeAnswersAsTheEngineDoes()
    {
        // Every pattern and text over a small alphabet that holds the
        // wildcards, both cases of a letter and characters of several lengths.
        PlainEngine engine;
        const QStringList alphabet{"a", "A", "b", "%", "_", "水", "é", "🎣"};
        auto randomText = [&](QRandomGenerator &random, int maxLength) {
            QString text;
            const int length = random.bounded(maxLength + 1);
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(alphabet.size())];
            return text.toUtf8();
        };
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

    void likeTakesAPatternFromEachRow()
    {
        // A pattern that changes from row to row is looked at afresh each
        // time; a bound one once for the statement. Both answer alike.
        Fixture fixture(QStringLiteral(
            "INSERT INTO fish (id, reservoir, bz) VALUES (1, 'abc', 'a%'), (2, 'abc', '%x%'),"
            " (3, '黑龙潭水库', '%水库'), (4, 'ABC', '%b%'), (5, 'abc', '%abc%'), (6, 'ab', '%abc%');"));
        Session session(fixture);
        Query &query = session.query;
        query.setFetchAll(true);
        query.setSql(QStringLiteral("select id from fish where reservoir like bz order by id"));
        query.open();
        QStringList ids;
        for (int r = 0; r < query.recordCount(); ++r)
            ids << query.value(r, 0);
        QCOMPARE(ids.join(u','), QStringLiteral("1,3,4,5"));
        query.setSql(QStringLiteral("select id from fish where reservoir like :p order by id"));
        query.setParam(QStringLiteral("p"), QStringLiteral("%B%"));
        query.open();
        ids.clear();
        for (int r = 0; r < query.recordCount(); ++r)
            ids << query.value(r, 0);
        QCOMPARE(ids.join(u','), QStringLiteral("1,2,4,5,6"));
    }

    void likeInStatementsIsTheQuickOne()
    {
        // The engine's own LIKE needs minutes for this; the connection's
        // answers at once, with the same result.
        Fixture fixture(QStringLiteral("INSERT INTO fish (reservoir) VALUES ('%1');").arg(QString(200, u'a')));
        Session session(fixture);
        Query &query = session.query;
        query.setSql(QStringLiteral("select count(*) from fish where reservoir like :p"));
        query.setParam(QStringLiteral("p"), QStringLiteral("a%a%a%a%a%a%a%a%b"));
        query.open();
        QCOMPARE(query.value(0, 0), QStringLiteral("0"));
        query.setParam(QStringLiteral("p"), QStringLiteral("A%a%a%a%a%a%a%a%_"));
        query.open();
        QCOMPARE(query.value(0, 0), QStringLiteral("1"));
        query.setSql(QStringLiteral("select null like 'a', 'a' like null"));
        query.open();
        QCOMPARE(query.value(0, 0), QString());
        QCOMPARE(query.value(0, 1), QString());
    }

    void aFailedOpenLeavesTheListAsItWas()
    {
        Fixture fixture(numberedRows(40));
        Session session(fixture);
        Query &list = session.query;
        list.openStatement(QStringLiteral("select * from qy where id > :low"), {{QStringLiteral("low"), QStringLiteral("5")}},
                           false);
        list.setCurrentRow(7);
        QSignalSpy resets(&list, &Query::aboutToReset);
        QVERIFY(!errorOf([&] {
                     list.openStatement(QStringLiteral("select * from nowhere where x = :x"),
                                        {{QStringLiteral("x"), QStringLiteral("1")}}, true);
                 }).isEmpty());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(list.sql(), QStringLiteral("select * from qy where id > :low"));
        QCOMPARE(list.param(QStringLiteral("low")), QStringLiteral("5"));
        QVERIFY(!list.fetchAll());
        QCOMPARE(list.recordCount(), 30);
        QCOMPARE(list.currentRow(), 7);
        list.fetchToEnd(); // the old statement still reads on
        QCOMPARE(list.recordCount(), 35);
    }

    void aStoppedStatementIsCancelledAndLeavesTheList()
    {
        struct Stopper : Connection::Observer {
            int finishedCount = 0;
            bool stillRunning(qint64) override { return true; }
            void finished() noexcept override { ++finishedCount; }
        } stopper;
        Fixture fixture(numberedRows(3));
        Session session(fixture);
        Query &list = session.query;
        list.setSql(QStringLiteral("select * from qy"));
        list.open();
        session.connection.setObserver(&stopper);
        bool cancelled = false;
        try {
            list.openStatement(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                                              " SELECT count(*) FROM c"),
                               {}, false);
        } catch (const StatementCancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QCOMPARE(list.recordCount(), 3);
        QCOMPARE(list.sql(), QStringLiteral("select * from qy"));
        QVERIFY(stopper.finishedCount >= 1);
        session.connection.setObserver(nullptr);
    }

    void anIdleHalfReadListLetsOthersWrite()
    {
        Fixture fixture(numberedRows(100));
        Session session(fixture);
        Query &list = session.query;
        list.setSql(QStringLiteral("select * from qy"));
        list.open();
        QVERIFY(list.holdsStatement());
        QTRY_VERIFY_WITH_TIMEOUT(!list.holdsStatement(), 5 * Query::kReleaseAfterMs);
        // Another process's connection, which does not wait for locks.
        fixture.exec(QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (101, 'r101', -1)"));
        QCOMPARE(list.recordCount(), 30);
        QVERIFY(list.canFetchMore());
        list.fetchMore(); // runs again, past the rows already read
        QCOMPARE(list.recordCount(), 60);
        QCOMPARE(list.value(30, 1), QStringLiteral("r31"));
        list.fetchToEnd();
        QCOMPARE(list.recordCount(), 101);
        QVERIFY(!list.canFetchMore());
    }
};

TENKARO_TEST_MAIN(TestDataLayer)
#include "tst_datalayer.moc"
