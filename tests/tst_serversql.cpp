// The program's statements as a server takes them, and what is known of a
// server's address before connecting: no server needed.

#include "core/server/serveraddress.h"
#include "core/server/servererror.h"
#include "core/server/serverlogin.h"
#include "core/server/serversql.h"
#include "support/coretest.h"

class TestServerSql : public QObject {
    Q_OBJECT
private slots:
    void parametersBecomeNumbers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        const QStringList none;
        QTest::newRow("one") << "select * from fish where qyid = :qyid" << "select * from fish where qyid = $1"
                             << QStringList{"qyid"};
        QTest::newRow("same name twice, any case")
            << "select id from qy where pid = :id and id <> :ID" << "select id from qy where pid = $1 and id <> $1"
            << QStringList{"id"};
        QTest::newRow("in order of first use")
            << "insert into qy (qy,pid) values (:qy,:pid)" << "insert into qy (qy,pid) values ($1,$2)"
            << QStringList{"qy", "pid"};
        QTest::newRow("cast") << "select :a::text, x::int from t" << "select $1::text, x::int from t"
                              << QStringList{"a"};
        QTest::newRow("cast with blanks") << "select x :: text" << "select x :: text" << none;
        QTest::newRow("inside text") << "select ':a', 'it''s :b', :c" << "select ':a', 'it''s :b', $1"
                                     << QStringList{"c"};
        QTest::newRow("escaped text") << "select E'\\' :a', :b" << "select E'\\' :a', $1" << QStringList{"b"};
        QTest::newRow("a word ending in e is no escape")
            << "select name'\\' , :b" << "select name'\\' , $1" << QStringList{"b"};
        QTest::newRow("quoted name") << "select \":a\"\"x\" from t where y = :y"
                                     << "select \":a\"\"x\" from t where y = $1" << QStringList{"y"};
        QTest::newRow("line comment") << "select 1 -- :a\n, :b" << "select 1 -- :a\n, $1" << QStringList{"b"};
        QTest::newRow("nested block comment") << "select /* :a /* :b */ :c */ :d"
                                              << "select /* :a /* :b */ :c */ $1" << QStringList{"d"};
        QTest::newRow("dollar quotes") << "do $$ select :a $$; select $f$ :b $f$, :c"
                                       << "do $$ select :a $$; select $f$ :b $f$, $1" << QStringList{"c"};
        QTest::newRow("positional left alone") << "select $1, :a" << "select $1, $1" << QStringList{"a"};
        QTest::newRow("array slice by number") << "select a[1:2] from t" << "select a[1:2] from t" << none;
        QTest::newRow("tab before like") << "where reservoir\tlike :res or jm like :jm"
                                         << "where reservoir\tlike $1 or jm like $2" << QStringList{"res", "jm"};
        QTest::newRow("Chinese text around") << "select '钓场:a' || :名" << "select '钓场:a' || :名" << none;
        QTest::newRow("unterminated text") << "select 'abc :a" << "select 'abc :a" << none;
    }
    void parametersBecomeNumbers()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const ServerSql::Translated translated = ServerSql::translate(sql);
        QCOMPARE(QString::fromUtf8(translated.text), expected);
        QCOMPARE(translated.names, names);
    }

    void valuesGoToTheirNumbers()
    {
        const ServerSql::Translated translated = ServerSql::translate("select :b, :a, :c");
        const ServerSql::Values values =
            ServerSql::bind(translated.names, {{"A", "一"}, {"b", ""}}, QStringLiteral("x"));
        QCOMPARE(values.pointers.size(), std::size_t(3));
        QCOMPARE(QByteArray(values.pointers[0]), QByteArray(""));   // given empty: text, not NULL
        QCOMPARE(QString::fromUtf8(values.pointers[1]), QStringLiteral("一"));
        QVERIFY(values.pointers[2] == nullptr);                      // not given: NULL
    }

    void aValueOfNoParameterIsRefused()
    {
        const ServerSql::Translated translated = ServerSql::translate("select :a");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ServerSql::bind(translated.names, {{"b", "x"}}, QStringLiteral("x")));
    }

    void aValueWithAZeroCharacterIsRefusedRatherThanCut()
    {
        const ServerSql::Translated translated = ServerSql::translate("insert into t values (:a)");
        try {
            ServerSql::bind(translated.names, {{"a", QStringLiteral("前") + QChar(0) + QStringLiteral("后")}},
                            QStringLiteral("alice@db/club"));
            QFAIL("a value with U+0000 was taken");
        } catch (const ServerError &error) {
            QCOMPARE(error.problem(), ServerProblem::UnstorableText);
            QVERIFY2(error.message().contains(QStringLiteral("U+0000")), qPrintable(error.message()));
        }
    }

    void addressIsShownWithoutPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sslMode");
        QTest::newRow("uri") << "postgresql://alice:secret@db.example.org:5433/club" << "alice@db.example.org:5433/club"
                             << "prefer";
        QTest::newRow("uri with mode") << "postgres://bob@10.0.0.2/club?sslmode=verify-full"
                                       << "bob@10.0.0.2/club" << "verify-full";
        QTest::newRow("socket folder") << "postgresql:///club?host=/run/postgresql&password=secret"
                                       << "/run/postgresql/club" << "prefer";
        QTest::newRow("key and value") << "host=db user=carol password=secret dbname=club sslmode=disable"
                                       << "carol@db/club" << "disable";
    }
    void addressIsShownWithoutPassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, sslMode);
        const std::optional<ServerAddress> address = ServerAddress::parse(text);
        QVERIFY(address);
        QCOMPARE(address->shown(), shown);
        QCOMPARE(address->sslMode(), sslMode);
        QVERIFY(!address->shown().contains(QLatin1String("secret")));
        // The program's defaults come first, so that the address overrides them;
        // the text's encoding cannot be chosen by it.
        const auto options = address->connectOptions();
        QCOMPARE(options.first(), qMakePair(QByteArray("sslmode"), QByteArray("prefer")));
        QCOMPARE(options.last(), qMakePair(QByteArray("client_encoding"), QByteArray("UTF8")));
    }

    void badAddressesAreRefusedWithoutRepeatingThem()
    {
        for (const QString &text : {QStringLiteral(""), QStringLiteral("db.example.org"),
                                    QStringLiteral("postgresql://alice:secret@host:notaport/club"),
                                    QStringLiteral("postgresql://alice:secret@host/club?nosuchoption=1"),
                                    QStringLiteral("postgresql://alice:secret@host/club?sslmode=sometimes")}) {
            QString why;
            QVERIFY2(!ServerAddress::parse(text, &why), qPrintable(text));
            QVERIFY(why.startsWith(QStringLiteral("服务器的地址无效")));
            QVERIFY(!why.contains(QLatin1String("secret")));
        }
    }

    void loginMessagesGiveTheirCode_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << QByteArray("connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: "
                                               "FATAL:  28P01: password authentication failed for user \"m\"\n"
                                               "LOCATION:  auth_failed, auth.c:326\n")
                                 << "28P01";
        QTest::newRow("translated severity")
            << QByteArray("连接到服务器失败：致命错误:  3D000: 数据库 \"x\" 不存在\n") << "3D000";
        QTest::newRow("no code") << QByteArray("could not connect to server: Connection refused\n") << "";
    }
    void loginMessagesGiveTheirCode()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, code);
        QCOMPARE(ServerLogin::sqlStateOfLoginMessage(message), code);
    }

    void sqlStatesAreToldApart_data()
    {
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("words");
        const auto row = [](const char *code, ServerProblem problem, const char16_t *words) {
            QTest::newRow(code) << QString::fromLatin1(code) << int(problem) << QString::fromUtf16(words);
        };
        row("42501", ServerProblem::PermissionDenied, u"没有这项操作的权限");
        row("57P01", ServerProblem::ConnectionLost, u"连接中断");
        row("08006", ServerProblem::ConnectionLost, u"连接中断");
        row("40001", ServerProblem::Conflict, u"同一时刻");
        row("40P01", ServerProblem::Conflict, u"同一时刻");
        row("23505", ServerProblem::UniqueViolation, u"重复");
        row("23503", ServerProblem::ConstraintViolation, u"约束");
        row("22P02", ServerProblem::InvalidValue, u"格式");
        row("42P01", ServerProblem::MissingTables, u"没有本程序需要的表");
        row("25006", ServerProblem::ReadOnly, u"只能读取");
        row("53100", ServerProblem::DiskFull, u"磁盘已满");
        row("XX000", ServerProblem::Other, u"代码 XX000");
    }
    void sqlStatesAreToldApart()
    {
        QFETCH(QString, sqlState);
        QFETCH(int, problem);
        QFETCH(QString, words);
        QCOMPARE(int(ServerProblems::ofSqlState(sqlState)), problem);
        const ServerError error(ServerProblem(problem), sqlState, QStringLiteral("alice@db/club"),
                                ServerError::When::Working, QStringLiteral("the server's words"));
        QVERIFY2(error.message().startsWith(QStringLiteral("读写服务器上的钓场库“alice@db/club”时出错：")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(words), qPrintable(error.message()));
        QVERIFY(!error.message().contains(QLatin1String("server's words")));
        QCOMPARE(error.detail(), QStringLiteral("the server's words"));
        QCOMPARE(error.engineCode(), 0); // never read as an SQLite code
        const ServerError unsaved = error.asNotSaved(QStringLiteral("alice@db/club"));
        QVERIFY(unsaved.message().contains(QStringLiteral("没有保存任何内容")));
    }

    void aLostCommitDoesNotClaimNothingWasSaved()
    {
        const ServerError error(ServerProblem::LostDuringCommit, {}, QStringLiteral("db"), ServerError::When::Saving, {});
        QVERIFY(!error.message().contains(QStringLiteral("没有保存任何内容")));
        QVERIFY(error.message().contains(QStringLiteral("无法确定")));
    }
};

TENKARO_CORE_TEST_MAIN(TestServerSql)
#include "tst_serversql.moc"
