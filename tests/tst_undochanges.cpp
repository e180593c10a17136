// Changes taken back and made again: each works on its own rows, only where
// they still hold what it left there, and says what it left as it is.

#include "core/changes/binchange.h"
#include "core/changes/importchanges.h"
#include "core/changes/regionchanges.h"
#include "core/changes/spotchanges.h"
#include "core/import/importwriter.h"
#include "core/settings/clock.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/importfiles.h"

#include <QTemporaryDir>

namespace {

// The session is declared before the store because members are built in that order and the store
// is given the address of the session's connection. Swapping them would hand over the address of a
// member not yet constructed.
struct Store {
    explicit Store(const Fixture &fixture) : session(fixture), store(&session.connection) {}
    Session session;
    DirectoryStore store;
};

// The reason is compared when something was left; with left at 0 the value of why is ignored. A
// failed QCOMPARE returns from this helper, and the calling test goes on although it is marked as
// failed.
void checkOutcome(const ChangeOutcome &outcome, qint64 done, qint64 left, LeftBecause why = LeftBecause::ChangedSince)
{
    QCOMPARE(outcome.done, done);
    QCOMPARE(outcome.left, left);
    if (left > 0)
        QCOMPARE(outcome.why, why);
}

} // namespace

// These tests call the change objects directly, without a window, and use plain SQL through the
// fixture to play the other program.
class TestUndoChanges : public QObject {
    Q_OBJECT
private slots:
    void anAddedSpotIsRemovedForGoodAndComesBack()
    {
        Fixture fixture(Fixture::smallDirectory());
        Store s(fixture);
        const QString id = s.store.insertSpot(QStringLiteral("3"), QStringLiteral("武汉市"),
                                              {{}, QStringLiteral("新湖"), QStringLiteral("小"), {}, {},
                                               QStringLiteral("优"), QStringLiteral("某地"), QStringLiteral("局"), {}});
        // The spot is read back instead of being built from the arguments, because the stored row
        // differs from them: 局 is kept in manage as 武汉市局. The undo compares with the stored form.
        // The row must exist, as the result is dereferenced unchecked.
        SpotAdded added(*DirectoryRows(s.session.connection).readSpot(id));
        checkOutcome(added.undo(s.store), 1, 0);
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from fish where id = %1").arg(id)), QStringLiteral("0"));
        QVERIFY(!RecycleBin(s.store).exists()); // not into the bin
        checkOutcome(added.redo(s.store), 1, 0);
        QCOMPARE(fixture.column(QStringLiteral("select manage from fish where id = %1").arg(id)), QStringLiteral("武汉市局"));

        // Changed by another program since: left, and said why.
        fixture.exec(QStringLiteral("UPDATE fish SET bz = '别人加的' WHERE id = %1").arg(id));
        // The same object is undone a second time, after its redo, so the redo must leave it ready
        // to recognise the row it put back.
        checkOutcome(added.undo(s.store), 0, 1, LeftBecause::ChangedSince);
        QCOMPARE(fixture.column(QStringLiteral("select bz from fish where id = %1").arg(id)), QStringLiteral("别人加的"));
    }

    void aModifiedSpotGoesBackOnlyOverWhatWasSaved_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("done");
        QTest::addColumn<LeftBecause>("why");
        // With done at 1 nothing is left (1 - 1 = 0), so the reason given in this row is not
        // looked at.
        QTest::newRow("untouched") << QString() << 1 << LeftBecause::ChangedSince;
        // The phone is not among the columns the modification changes, yet touching it is enough
        // to stop the undo.
        QTest::newRow("changed by another window") << "UPDATE fish SET phone = '123' WHERE id = 1" << 0
                                                   << LeftBecause::ChangedSince;
        QTest::newRow("deleted by another program") << "DELETE FROM fish WHERE id = 1" << 0 << LeftBecause::Gone;
    }
    void aModifiedSpotGoesBackOnlyOverWhatWasSaved()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, done);
        QFETCH(LeftBecause, why);
        Fixture fixture(Fixture::smallDirectory());
        Store s(fixture);
        const DirectoryStore::StoredSpot before = *s.store.spotAsStored(QStringLiteral("1"));
        DirectoryStore::StoredSpot after = before;
        after.fields.remarks = QStringLiteral("改过");
        after.regionKey = QStringLiteral("4");
        // The row must really hold after before the change object is tried, since its undo looks
        // for exactly that. Passing before as the expected old state lets the save go through.
        QCOMPARE(s.store.updateSpot(QStringLiteral("1"), after.regionKey, after.fields, before).outcome,
                 DirectoryStore::SaveOutcome::Saved);
        SpotModified modified(QStringLiteral("1"), before, after);
        if (!meanwhile.isEmpty())
            fixture.exec(meanwhile);
        checkOutcome(modified.undo(s.store), done, 1 - done, why);
        if (done) {
            // Region and remarks are read as one text, so a step that put back just one of them
            // would fail: 3城中湖 before the change, 4改过 after it.
            QCOMPARE(fixture.column("select qyid || bz from fish where id = 1"), QStringLiteral("3城中湖"));
            checkOutcome(modified.redo(s.store), 1, 0);
            QCOMPARE(fixture.column("select qyid || bz from fish where id = 1"), QStringLiteral("4改过"));
        }
    }

    void regionsGoBackWhereTheTreeTakesThem()
    {
        Fixture fixture(Fixture::smallDirectory());
        Store s(fixture);
        const QString id = s.store.insertRegion(QStringLiteral("新区"), QStringLiteral("2"));
        // The row lists id, parent and name, while insertRegion takes the name first and then the
        // parent.
        RegionAdded added({id, QStringLiteral("2"), QStringLiteral("新区")});
        // A spot put in it meanwhile keeps it.
        fixture.exec(QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (%1, '新塘')").arg(id));
        // A refusal does not use the change up: once the spot is gone, the same object removes the
        // region.
        checkOutcome(added.undo(s.store), 0, 1, LeftBecause::NotEmpty);
        fixture.exec("DELETE FROM fish WHERE reservoir = '新塘'");
        checkOutcome(added.undo(s.store), 1, 0);
        checkOutcome(added.redo(s.store), 1, 0);
        QCOMPARE(fixture.column(QStringLiteral("select qy || pid from qy where id = %1").arg(id)), QStringLiteral("新区2"));

        // 武汉市 moved under 荆州市; meanwhile 荆州市 went under 武汉市: going back would loop.
        QCOMPARE(s.store.updateRegion("2", "武汉市", "5", RegionRow{"2", "1", "武汉市"}).outcome,
                 DirectoryStore::SaveOutcome::Saved);
        RegionModified moved({"2", "1", "武汉市"}, {"2", "5", "武汉市"});
        checkOutcome(moved.undo(s.store), 1, 0);
        fixture.exec("UPDATE qy SET pid = 2 WHERE id = 5");
        // It is the redo that meets the loop. The undo put region 2 back under 1, and region 5 now
        // hangs under 2, so moving 2 under 5 would make each the parent of the other. The row
        // stays as it was, with parent 1.
        checkOutcome(moved.redo(s.store), 0, 1, LeftBecause::ParentInside);
        QCOMPARE(fixture.column("select pid from qy where id = 2"), QStringLiteral("1"));
    }

    void aDeleteOfManyComesBackAndGoesAgain()
    {
        Fixture fixture(Fixture::smallDirectory());
        Store s(fixture);
        const BinMove move = RecycleBin(s.store).moveIn(
            {BinItem::ofSpot("1"), BinItem::ofSpot("2"), BinItem::ofSpot("4")}, false, QDateTime::currentDateTimeUtc());
        BinChange deleted(move.moved, true);
        QVERIFY(deleted.isLarge());
        checkOutcome(deleted.undo(s.store), 3, 0);
        // The three come back under their own ids, next to 3 and 5, which were never deleted.
        QCOMPARE(fixture.column("select group_concat(id) from fish"), QStringLiteral("1,2,3,4,5"));
        QCOMPARE(deleted.spotToShow(), QStringLiteral("1"));
        fixture.exec("UPDATE fish SET yq = '差' WHERE id = 4");
        // Spots 1 and 2 still hold what the undo restored and go again; spot 4 has a new yq and
        // stays, which leaves 3, 4 and 5.
        checkOutcome(deleted.redo(s.store), 2, 1, LeftBecause::ChangedSince);
        QCOMPARE(fixture.column("select group_concat(id) from fish"), QStringLiteral("3,4,5"));
        // Only what went is the change's now.
        QCOMPARE(deleted.items().size(), 2);
        // Spot 4 is no longer counted, not even as left, because the redo dropped it from the
        // items.
        checkOutcome(deleted.undo(s.store), 2, 0);
    }

    void anImportIsTakenBackWhereNothingChangedIt()
    {
        // The date is fixed just for the import and released right after it, so that the result
        // does not depend on the day the test runs.
        Clock::setFixedDate(QDate(2024, 12, 1));
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        // The file makes seven changes: 新湖, 北湖 and 南湖 are added, the existing 汤逊湖 is updated, and
        // the regions 新洲区, 北镇 and 南镇 are created, which takes the regions from 9 to 12.
        writeFile(path, QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,加入时间,管理单位\r\n"
                                       "新湖,大,优,某路1号,湖北省/武汉市/江夏区,2015/03/04,江夏某局\r\n"
                                       "汤逊湖,中,差,新址,湖北省/武汉市/江夏区,2001-1-1,新局\r\n"
                                       "北湖,大,优,某路2号,湖北省/武汉市/新洲区/北镇,,\r\n"
                                       "南湖,大,优,某路3号,湖北省/武汉市/新洲区/南镇,,\r\n")
                            .toUtf8());
        ImportChoices choices;
        choices.updateDuplicates = true;
        choices.createMissingRegions = true;
        ImportChanges changes;
        ImportWriter::write(settingsOf(fixture), ImportSource{path, TextEncoding::Auto, std::nullopt, 0}, choices,
                            nullptr, {}, &changes);
        Clock::setFixedDate(std::nullopt);
        // Despite its name this is the state after the import, which the redo must reach again. It
        // leaves out the remarks, so the outside edit below does not disturb the comparison.
        const QString spotsBefore = fixture.column("select group_concat(reservoir || qyid) from fish");
        const QString keys = fixture.column("select group_concat(id) from fish");
        QCOMPARE(fixture.column("select count(*) from qy"), QStringLiteral("12"));
        // 南湖 changed by another program: it and the regions it is in stay.
        fixture.exec("UPDATE fish SET bz = '别人写的' WHERE reservoir = '南湖'");

        Store s(fixture);
        // Four of the seven go back: 新湖, 北湖, 北镇 and the update of 汤逊湖. 南湖 stays, and with it 南镇
        // and 新洲区, which still contain it. The reason reported is the spot's, not that the regions
        // are not empty.
        checkOutcome(changes.undo(s.store), 4, 3, LeftBecause::ChangedSince);
        QCOMPARE(fixture.column("select group_concat(reservoir) from fish"),
                 QStringLiteral("汤逊湖,斧头湖,木兰湖,洪湖,孤湖,南湖"));
        QCOMPARE(fixture.column("select scale || yq || address || manage from fish where id = 1"),
                 QStringLiteral("大优湖北省武汉市江夏区汤逊湖武汉市江夏区水务局"));
        // The fixture's own regions have ids up to 9, so this lists what is left of the imported
        // ones.
        QCOMPARE(fixture.column("select group_concat(qy) from qy where id > 9"), QStringLiteral("新洲区,南镇"));

        checkOutcome(changes.redo(s.store), 4, 0);
        // Added rows return under the ids the import gave them.
        QCOMPARE(fixture.column("select group_concat(id) from fish"), keys);
        QCOMPARE(fixture.column("select group_concat(reservoir || qyid) from fish"), spotsBefore);
        QCOMPARE(fixture.column("select count(*) from qy"), QStringLiteral("12"));
        // What the first undo left no longer belongs to the change, so this one has four to do and
        // none to leave; 南湖 remains as the sixth spot.
        checkOutcome(changes.undo(s.store), 4, 0);
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("6"));
    }
};

TENKARO_CORE_TEST_MAIN(TestUndoChanges)
#include "tst_undochanges.moc"
