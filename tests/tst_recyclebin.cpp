// The recycle bin's statements: what goes in keeps its whole row and where
// it was, comes back under its own key when that is free, asks for a place
// when its own is gone, and leaves for good only when told (or by age).

#include "core/database/tableexists.h"
#include "core/directory/directorystore.h"
#include "core/directory/recyclebin.h"
#include "support/coretest.h"
#include "support/fixture.h"

namespace {

// Appended to the directory's SQL when a test wants positions, as a directory may have no such
// table. Only spot 1 gets a position, and its seven decimals must survive the way into the bin and
// back.
const QString kPositions = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS fish_position (fish_id INTEGER PRIMARY KEY, longitude REAL NOT NULL,"
    " latitude REAL NOT NULL);"
    "INSERT INTO fish_position VALUES (1, 114.3012345, 30.5123456);");

// Names the columns of the spot's row one by one, so that comparing the result before and after
// shows a value lost or changed in any of them.
const QString kWholeSpot = QStringLiteral("select id, qyid, reservoir, scale, manage, address, connect, phone, yq, bz, "
                                          "jm, add_time from fish where id = %1");

// A fixed time in UTC, so that the stored text is 2025-05-09T10:30:00Z in whatever time zone the
// tests run.
const QDateTime kNow(QDate(2025, 5, 9), QTime(10, 30), Qt::UTC);

// Each member is built from the one before: the store points at the session's connection, and the
// bin works on the store. Members are initialised in the order of their declaration, so that order
// must stay.
struct Bin {
    explicit Bin(const Fixture &fixture) : session(fixture), store(&session.connection), bin(store) {}
    QStringList rows(const QString &sql) { return session.rows(sql); }

    Session session;
    DirectoryStore store;
    RecycleBin bin;
};

} // namespace

class TestRecycleBin : public QObject {
    Q_OBJECT
private slots:
    void aSpotGoesInWholeAndComesBackAsItWas_data()
    {
        QTest::addColumn<bool>("positions");
        QTest::newRow("a directory without positions") << false;
        QTest::newRow("with its position") << true;
    }
    void aSpotGoesInWholeAndComesBackAsItWas()
    {
        QFETCH(bool, positions);
        Fixture fixture(Fixture::smallDirectory() + (positions ? kPositions : QString()));
        Bin b(fixture);
        const QStringList before = b.rows(kWholeSpot.arg(1));
        // The bin's tables are made by the first move into it, not by opening it.
        QVERIFY(!tableExists(b.session.connection, RecycleBin::kSpotsTable));

        const BinMove move = b.bin.moveIn({BinItem::ofSpot(QStringLiteral("1"))}, false, kNow);
        QCOMPARE(move.outcome.done, 1);
        // moved names the entries as they now lie in the bin. It is what restore() and remove()
        // take, so the tests pass it on unchanged.
        QCOMPARE(move.moved.size(), 1);
        QVERIFY(b.rows(kWholeSpot.arg(1)).isEmpty());
        // Kept with the time, the region by key and by its path then, the position.
        QCOMPARE(b.rows("select deleted_at, region_path, qyid, reservoir, add_time, longitude, latitude from fish_bin"),
                 QStringList{positions ? "2025-05-09T10:30:00Z|湖北省/武汉市/江夏区|3|汤逊湖|2015-9-1|114.3012345|30.5123456"
                                       : "2025-05-09T10:30:00Z|湖北省/武汉市/江夏区|3|汤逊湖|2015-9-1||"});
        // The position must leave with its spot, or a later spot under the same key would inherit
        // it. Without positions there is no such table to ask.
        if (positions)
            QVERIFY(b.rows("select fish_id from fish_position").isEmpty());

        const BinMove back = b.bin.restore(move.moved);
        QCOMPARE(back.outcome.done, 1);
        // The items restore() hands back carry the key the spot has now, which need not be the one
        // it had.
        QCOMPARE(back.moved.value(0).spotId, QStringLiteral("1"));
        QCOMPARE(b.rows(kWholeSpot.arg(1)), before);
        // A restored entry must leave the bin, or it could be restored a second time.
        QVERIFY(b.rows("select bin_id from fish_bin").isEmpty());
        if (positions)
            QCOMPARE(b.rows("select fish_id, longitude, latitude from fish_position"),
                     QStringList{"1|114.3012345|30.5123456"});
    }

    void aSpotWhoseKeyWasTakenComesBackUnderANewOne()
    {
        Fixture fixture(Fixture::smallDirectory());
        Bin b(fixture);
        const BinMove move = b.bin.moveIn({BinItem::ofSpot(QStringLiteral("2"))}, false, kNow);
        // Takes key 2 while its former owner lies in the bin. Restoring must neither overwrite the
        // newcomer nor fail.
        fixture.exec("INSERT INTO fish (id, qyid, reservoir) VALUES (2, 3, '别的湖')");
        const BinMove back = b.bin.restore(move.moved);
        QCOMPARE(back.outcome.done, 1);
        const QString key = back.moved.value(0).spotId;
        QVERIFY(key != QStringLiteral("2"));
        // The directory's own keys run from 1 to 5, so a new key is above 2 and the newcomer comes
        // first in the result.
        QCOMPARE(b.rows(QStringLiteral("select reservoir, qyid from fish where id in (2, %1) order by id").arg(key)),
                 (QStringList{"别的湖|3", "斧头湖|3"}));
    }

    void aPositionLeftUnderAFreeKeyIsNotTakenOver()
    {
        Fixture fixture(Fixture::smallDirectory() + kPositions);
        Bin b(fixture);
        // Spot 2 has no position when it goes in, so its entry keeps none.
        const BinMove move = b.bin.moveIn({BinItem::ofSpot(QStringLiteral("2"))}, false, kNow);
        // A position whose spot was deleted by a program that knows no positions.
        fixture.exec("INSERT INTO fish_position VALUES (2, 100.5, 20.5)");
        const BinMove back = b.bin.restore(move.moved);
        QCOMPARE(back.moved.value(0).spotId, QStringLiteral("2"));
        // The spot gets its free key 2 back, but the position 100.5, 20.5 found there is not its
        // own and has to go. Otherwise the restored spot would appear in a place it never had.
        QCOMPARE(b.rows("select fish_id from fish_position order by fish_id"), QStringList{"1"});
    }

    void aSpotWhoseRegionIsGoneWaitsForAPlace()
    {
        // Region 99 does not exist, so spot 6 is without a region even before it is deleted.
        Fixture fixture(Fixture::smallDirectory() + "INSERT INTO fish (id, qyid, reservoir) VALUES (6, 99, '无区域湖');");
        Bin b(fixture);
        const BinMove move = b.bin.moveIn(
            {BinItem::ofSpot(QStringLiteral("3")), BinItem::ofSpot(QStringLiteral("6"))}, false, kNow);
        QCOMPARE(move.outcome.done, 2);
        // Region 4 is where spot 3 was. Spot 6 loses nothing by this, as its region was missing
        // from the start.
        fixture.exec("DELETE FROM qy WHERE id = 4");

        // The spot that had no region goes back as it was; the other waits.
        const BinMove back = b.bin.restore(move.moved);
        QCOMPARE(back.outcome.done, 1);
        // A spot waiting for a place is reported in homeless and not counted as left. The two must
        // stay apart, so that the caller knows which entries to ask about.
        QCOMPARE(back.outcome.left, 0);
        QCOMPARE(b.rows("select qyid from fish where id = 6"), QStringList{"99"});
        QCOMPARE(back.homeless.size(), 1);
        QCOMPARE(b.rows("select reservoir from fish_bin"), QStringList{"木兰湖"});

        // The first place is for spots, the second for regions, and nullopt means none was chosen.
        // Spot 3 keeps its key and changes region from 4 to 3, hence "3|3".
        const BinMove placed = b.bin.restore(back.homeless, {QStringLiteral("3"), std::nullopt});
        QCOMPARE(placed.outcome.done, 1);
        QCOMPARE(b.rows("select id, qyid from fish where reservoir = '木兰湖'"), QStringList{"3|3"});
    }

    void onlyAnEmptyRegionGoes_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("goes");
        // Region 3 holds spots and region 2 has region 3 below it; deleting either would leave
        // rows pointing at nothing. Region 9 has neither, and 42 does not exist.
        QTest::newRow("with spots") << "3" << false;
        QTest::newRow("with regions under it") << "2" << false;
        QTest::newRow("empty") << "9" << true;
        QTest::newRow("gone") << "42" << false;
    }
    void onlyAnEmptyRegionGoes()
    {
        QFETCH(QString, region);
        QFETCH(bool, goes);
        Fixture fixture(Fixture::smallDirectory());
        Bin b(fixture);
        const BinMove move = b.bin.moveIn({BinItem::ofRegion(region)}, false, kNow);
        QCOMPARE(move.outcome.done, goes ? 1 : 0);
        // The row is missing afterwards if the region went, but also for 42, which was never
        // there. For "3", both sides are false.
        QCOMPARE(b.rows(QStringLiteral("select id from qy where id = %1").arg(region)).isEmpty(), goes || region == "42");
        // The path kept is the parent's, without the region's own name, and pid 5 tells where to
        // put it back. A refused region need not have made the table, so it is not asked then.
        if (goes)
            QCOMPARE(b.rows("select parent_path, id, qy, pid from qy_bin"), QStringList{"湖北省/荆州市|9|沙市区|5"});
    }

    void regionsComeBackUnderTheirParentOrAsked()
    {
        // A chain: 21 lies under 20, and 20 under 9.
        Fixture fixture(Fixture::smallDirectory()
                        + "INSERT INTO qy (id, qy, pid) VALUES (20, '甲', 9), (21, '乙', 20);");
        Bin b(fixture);
        // Together, the one below goes first.
        const BinMove move =
            b.bin.moveIn({BinItem::ofRegion(QStringLiteral("20")), BinItem::ofRegion(QStringLiteral("21"))}, false, kNow);
        QCOMPARE(move.outcome.done, 2);
        QVERIFY(b.rows("select id from qy where id >= 20").isEmpty());
        // Coming back takes the opposite order: 20 has to exist again before 21 can find its
        // parent.
        const BinMove back = b.bin.restore(move.moved);
        QCOMPARE(back.outcome.done, 2);
        QCOMPARE(b.rows("select id, qy, pid from qy where id >= 20 order by id"), (QStringList{"20|甲|9", "21|乙|20"}));

        // Its parent gone, a region waits for one; a name taken under it keeps it out.
        const BinMove again = b.bin.moveIn({BinItem::ofRegion(QStringLiteral("21"))}, false, kNow);
        fixture.exec("DELETE FROM qy WHERE id = 20");
        const BinMove homeless = b.bin.restore(again.moved);
        // Nothing is done, and the entry stays in the bin, so the same homeless list can be tried
        // again with different places.
        QCOMPARE(homeless.outcome.done, 0);
        QCOMPARE(homeless.homeless.size(), 1);
        fixture.exec("INSERT INTO qy (id, qy, pid) VALUES (30, '乙', '')");
        // An empty key is a choice too: it stands for the top level, while nullopt stands for no
        // choice. Region 30 already has the name 乙 there, so the entry is refused. Under region 9
        // the name is free.
        QCOMPARE(b.bin.restore(homeless.homeless, {std::nullopt, QString()}).outcome.why, LeftBecause::NameTaken);
        const BinMove placed = b.bin.restore(homeless.homeless, {std::nullopt, QStringLiteral("9")});
        QCOMPARE(placed.outcome.done, 1);
        QCOMPARE(b.rows("select id, qy, pid from qy where id = 21"), QStringList{"21|乙|9"});
    }

    void entriesLeaveForGoodOnlyWhenTold()
    {
        Fixture fixture(Fixture::smallDirectory());
        Bin b(fixture);
        // Nothing ever deleted: nothing to remove, and no tables made for it.
        QCOMPARE(b.bin.empty(), 0);
        // Asking to empty a bin that was never used must leave the directory's tables as they
        // were.
        QVERIFY(!b.bin.exists());

        // Three entries of 40, 10 and 31 days, put in out of order, so that the list below has to
        // sort them and the limit of 30 days falls between them.
        b.bin.moveIn({BinItem::ofSpot(QStringLiteral("1"))}, false, kNow.addDays(-40));
        const BinMove second = b.bin.moveIn({BinItem::ofSpot(QStringLiteral("2"))}, false, kNow.addDays(-10));
        b.bin.moveIn({BinItem::ofRegion(QStringLiteral("9"))}, false, kNow.addDays(-31));
        // Newest first, spots and regions mixed. The number is the key in the bin, counted for
        // each table by itself: region 9 is entry 1 there.
        QCOMPARE(b.rows(RecycleBin::contents().sql),
                 (QStringList{"spot|2|斧头湖|湖北省/武汉市/江夏区|2025-04-29T10:30:00Z",
                              "region|1|沙市区|湖北省/荆州市|2025-04-08T10:30:00Z",
                              "spot|1|汤逊湖|湖北省/武汉市/江夏区|2025-03-30T10:30:00Z"}));

        // The oldest entry is 40 days old, so nothing lies before a limit of 41 days.
        QVERIFY(!b.bin.holdsDeletedBefore(kNow.addDays(-41)));
        QVERIFY(b.bin.holdsDeletedBefore(kNow.addDays(-30)));
        // The entries of 40 and 31 days go, one from each table. The one of 10 days stays.
        QCOMPARE(b.bin.removeDeletedBefore(kNow.addDays(-30)), 2);
        QCOMPARE(b.rows("select reservoir from fish_bin"), QStringList{"斧头湖"});
        QVERIFY(b.rows("select id from qy_bin").isEmpty());
        QCOMPARE(b.bin.remove(second.moved), 1);
        // Removing an entry that is already gone is no error; it just counts nothing.
        QCOMPARE(b.bin.remove(second.moved), 0);
        b.bin.moveIn({BinItem::ofSpot(QStringLiteral("3"))}, false, kNow);
        QCOMPARE(b.bin.empty(), 1);
        // What was removed from the bin is gone from the directory too.
        QCOMPARE(fixture.column("select group_concat(id) from fish"), QStringLiteral("4,5"));
    }

    void whatChangedSinceStaysOut()
    {
        Fixture fixture(Fixture::smallDirectory());
        Bin b(fixture);
        const BinMove move = b.bin.moveIn({BinItem::ofSpot(QStringLiteral("1")), BinItem::ofSpot(QStringLiteral("2"))},
                                          false, kNow);
        // The items handed back describe the spots as they were restored, which is what the next
        // move compares with.
        const BinMove back = b.bin.restore(move.moved);
        fixture.exec("UPDATE fish SET bz = '别人改的' WHERE id = 2");
        // With true, a spot goes in only if it is still as the item describes it. Spot 1 is and
        // goes; spot 2 has a new remark and stays, so that the other program's change is not
        // deleted unseen.
        const BinMove again = b.bin.moveIn(back.moved, true, kNow);
        QCOMPARE(again.outcome.done, 1);
        QCOMPARE(again.outcome.left, 1);
        QCOMPARE(again.outcome.why, LeftBecause::ChangedSince);
        QCOMPARE(fixture.column("select group_concat(id) from fish"), QStringLiteral("2,3,4,5"));
        // An entry taken out meanwhile is no longer there to restore.
        b.bin.remove(again.moved);
        QCOMPARE(b.bin.restore(again.moved).outcome.why, LeftBecause::NotInBin);
    }
};

TENKARO_CORE_TEST_MAIN(TestRecycleBin)
#include "tst_recyclebin.moc"
