// The recycle bin of a directory on a server (a private one, started here)
// whose database was made before the bin: the first delete makes the bin's
// tables when the member may create tables there, and otherwise deletes
// nothing and says why. (How the bin behaves once it is there is compared
// with a file's in tst_directoryhomes.)

#include "core/database/databaseerror.h"
#include "core/directory/directorystore.h"
#include "core/directory/recyclebin.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/serverfixture.h"

namespace {

const QDateTime kLately(QDate(2026, 12, 30), QTime(21, 5, 9), Qt::UTC);

} // namespace

class TestServerBin : public QObject {
    Q_OBJECT

    PrivateServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.failure()));
        // A member who may change the directory but not create tables.
        QVERIFY(m_server.admin(QStringLiteral("CREATE ROLE binless LOGIN")).ok);
    }

    void aDeleteOnADatabaseMadeBeforeTheBinMakesItOrChangesNothing()
    {
        ServerFixture server(m_server, Fixture::smallDirectory());
        server.exec(QStringLiteral("DROP TABLE fish_bin, qy_bin"));
        server.exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        server.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON qy, fish TO binless"));
        server.exec(QStringLiteral("GRANT USAGE ON SEQUENCE qy_id_seq, fish_id_seq TO binless"));
        const auto binTables = [&] {
            return server.column("select count(*) from pg_tables where tablename in ('fish_bin', 'qy_bin')");
        };
        Connection member(server.settings(QStringLiteral("binless")));
        DirectoryStore memberStore(&member);
        QString message;
        try {
            (void)RecycleBin(memberStore).moveIn({BinItem::ofSpot("1"), BinItem::ofRegion("9")}, false, kLately);
        } catch (const DatabaseError &error) {
            message = error.message();
        }
        QCOMPARE(message, RecycleBin::kNoRightToMakeTables);
        QVERIFY(!member.inTransaction());
        QCOMPARE(server.column("select count(*) from fish where id = 1") + server.column("select count(*) from qy where id = 9"),
                 QStringLiteral("11"));
        QCOMPARE(binTables(), QStringLiteral("0"));

        // The first delete of a member who may create tables makes the bin,
        // announced on change and open to the member who may delete.
        Connection owner(server.settings());
        DirectoryStore ownerStore(&owner);
        QCOMPARE(RecycleBin(ownerStore).moveIn({BinItem::ofSpot("2")}, false, kLately).outcome.done, 1);
        QCOMPARE(binTables(), QStringLiteral("2"));
        QCOMPARE(server.column("select count(*) from pg_trigger where tgrelid in ('fish_bin'::regclass, 'qy_bin'::regclass)"),
                 QStringLiteral("4"));
        RecycleBin memberBin(memberStore);
        const BinMove mine = memberBin.moveIn({BinItem::ofSpot("1"), BinItem::ofRegion("9")}, false, kLately);
        QCOMPARE(mine.outcome.done, 2);
        QCOMPARE(memberBin.restore(mine.moved).outcome.done, 2);
        QCOMPARE(memberBin.removeDeletedBefore(kLately.addSecs(1)), 1);
        QCOMPARE(server.column("select count(*) from fish") + server.column("select count(*) from fish_bin"),
                 QStringLiteral("40"));
    }

};

TENKARO_CORE_TEST_MAIN(TestServerBin)
#include "tst_serverbin.moc"
