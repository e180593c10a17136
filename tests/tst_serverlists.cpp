// Lists of a directory on a server (a private one, started here), read as
// the window reads them: on the loader's thread and session of its own, in
// blocks as the rows come, the newest list winning, stopped at once; a
// reader's session never writes; a session lost under a list, or a server
// that stops, fails that list with a Chinese sentence, and the next list
// connects again once the server is back.

#include "core/database/listloader.h"
#include "core/directory/spotlist.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/receivedlist.h"
#include "support/serverfixture.h"

namespace {

// Rows that keep coming for as long as a test needs: the series in the
// select list, where the server makes it row by row.
const ListRequest kEndless{
    QStringLiteral("select g as id, repeat('鱼', 40) as reservoir from (select generate_series(1, 50000000) as g) s"),
    {}};

} // namespace

class TestServerLists : public QObject {
    Q_OBJECT

    PrivateServer m_server;

    // Statements of the database's sessions that are running now.
    QString running(const ServerFixture &fixture) const
    {
        return fixture.column(QStringLiteral("select count(*) from pg_stat_activity where datname = '%1' "
                                             "and state = 'active' and pid <> pg_backend_pid()")
                                  .arg(fixture.database()));
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.failure())); }

    void aListArrivesInBlocksInTheFilesOrder()
    {
        ServerFixture fixture(m_server, Fixture::smallDirectory());
        fixture.exec(QStringLiteral("insert into fish (qyid, reservoir, bz) select g % 7, 'water ' || g, "
                                    "md5(g::text) from generate_series(1, 20000) g"));
        // Rows moved by an update stay where their key puts them.
        fixture.exec(QStringLiteral("update fish set bz = 'changed' where id = 2"));
        ListLoader loader(fixture.settings());
        ReceivedList received(loader);
        loader.load(SpotList::everySpot());
        QVERIFY(received.waitForEnd());
        QVERIFY2(received.failure.isEmpty(), qPrintable(received.failure));
        QCOMPARE(received.finished, 20005);
        QCOMPARE(received.blockRows.first(), ListLoader::kFirstBlockRows);
        QVERIFY(received.blockRows.size() > 1);
        const int id = received.rows.columnIndex(QStringLiteral("id"));
        for (int r = 0; r < received.rows.rowCount(); ++r)
            QCOMPARE(received.rows.text(r, id), QString::number(r + 1));
        QCOMPARE(received.rows.text(1, received.rows.columnIndex(QStringLiteral("bz"))), QStringLiteral("changed"));
    }

    void theNewestListWinsAndAStoppedOneStopsOnTheServer()
    {
        ServerFixture fixture(m_server, Fixture::smallDirectory());
        ListLoader loader(fixture.settings());
        ReceivedList first(loader);
        loader.load(kEndless);
        QVERIFY(QTest::qWaitFor([&] { return first.rows.rowCount() > 0; }, 20000));
        loader.load(SpotList::byRegion(QStringLiteral("3")));
        QVERIFY(first.waitForEnd());
        QCOMPARE(first.finished, 2);
        QCOMPARE(first.stopped, 0);

        ReceivedList second(loader);
        loader.load(kEndless);
        QVERIFY(QTest::qWaitFor([&] { return second.rows.rowCount() > 0; }, 20000));
        loader.cancel();
        QCOMPARE(second.stopped, 1); // said at once
        QVERIFY2(QTest::qWaitFor([&] { return running(fixture) == QLatin1String("0"); }, 10000),
                 "the stopped list goes on on the server");
        ReceivedList third(loader);
        loader.load(SpotList::everySpot());
        QVERIFY(third.waitForEnd());
        QCOMPARE(third.finished, 5);
    }

    void aReadersSessionNeverWrites()
    {
        ServerFixture fixture(m_server, Fixture::smallDirectory());
        ListLoader loader(fixture.settings());
        ReceivedList received(loader);
        loader.load({QStringLiteral("delete from fish returning id"), {}});
        QVERIFY(received.waitForEnd());
        QVERIFY2(received.failure.contains(QStringLiteral("只能读取")), qPrintable(received.failure));
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from fish")), QStringLiteral("5"));
    }

    void aListOfTablesTheServerLacksSaysSo()
    {
        ServerFixture fixture(m_server);
        ListLoader loader(fixture.settings());
        ReceivedList received(loader);
        loader.load({QStringLiteral("select * from fish_position"), {}});
        QVERIFY(received.waitForEnd());
        QVERIFY2(received.failure.startsWith(QStringLiteral("读写服务器上的钓场库")), qPrintable(received.failure));
        QVERIFY2(received.failure.contains(QStringLiteral("没有本程序需要的表")), qPrintable(received.failure));
    }

    void aSessionEndedUnderAListFailsItAndTheNextConnectsAgain()
    {
        ServerFixture fixture(m_server, Fixture::smallDirectory());
        ListLoader loader(fixture.settings());
        ReceivedList received(loader);
        loader.load(kEndless);
        QVERIFY(QTest::qWaitFor([&] { return received.rows.rowCount() > 0; }, 20000));
        fixture.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = '%1' "
                                    "and pid <> pg_backend_pid()")
                         .arg(fixture.database()));
        QVERIFY(received.waitForEnd());
        QVERIFY2(received.failure.contains(QStringLiteral("与服务器的连接中断了")), qPrintable(received.failure));
        ReceivedList again(loader);
        loader.load(SpotList::everySpot());
        QVERIFY(again.waitForEnd());
        QCOMPARE(again.finished, 5);
    }

    // Last: it stops the server.
    void aServerThatStopsFailsTheListAndIsReachedAgainWhenBack()
    {
        ServerFixture fixture(m_server, Fixture::smallDirectory());
        ListLoader loader(fixture.settings());
        ReceivedList received(loader);
        loader.load(kEndless);
        QVERIFY(QTest::qWaitFor([&] { return received.rows.rowCount() > 0; }, 20000));
        QVERIFY2(m_server.stop(), qPrintable(m_server.failure()));
        QVERIFY(received.waitForEnd());
        QVERIFY2(received.failure.contains(QStringLiteral("服务器恢复后程序会重新连接")), qPrintable(received.failure));
        ReceivedList whileAway(loader);
        loader.load(SpotList::everySpot());
        QVERIFY(whileAway.waitForEnd());
        QVERIFY2(whileAway.failure.startsWith(QStringLiteral("无法连接到服务器上的钓场库")), qPrintable(whileAway.failure));
        QVERIFY2(m_server.start(), qPrintable(m_server.failure()));
        ReceivedList back(loader);
        loader.load(SpotList::everySpot());
        QVERIFY(back.waitForEnd());
        QCOMPARE(back.finished, 5);
    }
};

TENKARO_CORE_TEST_MAIN(TestServerLists)
#include "tst_serverlists.moc"
