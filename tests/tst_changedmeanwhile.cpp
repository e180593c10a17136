// Saving over a row as the editor loaded it, while other windows and
// programs change the same rows: what the store writes, and what the user is
// shown of what changed meanwhile.

#include "core/database/connection.h"
#include "core/directory/changedmeanwhile.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorystore.h"
#include "support/coretest.h"
#include "support/fixture.h"

#include <QTest>

// Lets the outcome be a column of test data, which QTest stores by its meta type.
Q_DECLARE_METATYPE(DirectoryStore::SaveOutcome)

namespace {
// Opens the fixture's database a second time, so that the store under test and fixture.exec() work
// through separate connections.
ConnectionSettings settingsOf(const Fixture &fixture)
{
    return directoryConnectionSettings(fixture.databasePath(), kTestKey);
}
} // namespace

// Each saving test holds a row as an editor loaded it, and where a case says so changes that row
// through the fixture's own connection before the store saves. Both the reported outcome and the
// row left in the table are checked, since a refused save must not have written anything. Every
// data row gets a fresh fixture, so no case sees another's changes.
class TestChangedMeanwhile : public QObject {
    Q_OBJECT

private slots:
    void aSpotIsSavedOnlyOverTheRowAsLoaded_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<DirectoryStore::SaveOutcome>("outcome");
        QTest::addColumn<QString>("storedAfter");
        using O = DirectoryStore::SaveOutcome;
        // The row as the select in the test joins it, region key first and remarks last. Against
        // the loaded row only the managing body and the remarks differ.
        const QString mine = QStringLiteral("3|汤逊湖|大|某局|湖北省武汉市江夏区汤逊湖|||优|我的备注");
        QTest::newRow("nothing changed") << QString() << O::Saved << mine;
        // A NULL contact and an empty one read the same, and so do the key 3 and the text '3'.
        // Such a change is no conflict, so the save goes through.
        QTest::newRow("a change that leaves the text as it reads")
            << QStringLiteral("UPDATE fish SET connect = NULL, qyid = '3' WHERE id = 1") << O::Saved << mine;
        // The address is not edited here, yet the save is refused as a whole: writing the loaded
        // fields back would undo the other window's address.
        QTest::newRow("another window saved a new address")
            << QStringLiteral("UPDATE fish SET address = '新地址' WHERE id = 1") << O::ChangedMeanwhile
            << QStringLiteral("3|汤逊湖|大|武汉市江夏区水务局|新地址|||优|城中湖");
        QTest::newRow("another window moved it to another region")
            << QStringLiteral("UPDATE fish SET qyid = 4 WHERE id = 1") << O::ChangedMeanwhile
            << QStringLiteral("4|汤逊湖|大|武汉市江夏区水务局|湖北省武汉市江夏区汤逊湖|||优|城中湖");
        // A deleted row is reported as gone and not inserted again, so the select finds nothing.
        QTest::newRow("another window deleted it") << QStringLiteral("DELETE FROM fish WHERE id = 1") << O::Gone
                                                   << QString();
    }
    void aSpotIsSavedOnlyOverTheRowAsLoaded()
    {
        QFETCH(QString, meanwhile);
        QFETCH(DirectoryStore::SaveOutcome, outcome);
        QFETCH(QString, storedAfter);
        Fixture fixture(Fixture::smallDirectory());
        Connection window(settingsOf(fixture));
        DirectoryStore store(&window);
        const DirectoryStore::StoredSpot loaded = store.spotForEditing(QStringLiteral("1"));
        if (!meanwhile.isEmpty())
            fixture.exec(meanwhile); // another connection
        // The edit is made on a copy, because `loaded` is passed along unchanged as the state to
        // compare the stored row with.
        SpotFields mine = loaded.fields;
        mine.managingBody = QStringLiteral("某局");
        mine.remarks = QStringLiteral("我的备注");
        const DirectoryStore::SpotSave saved = store.updateSpot(QStringLiteral("1"), loaded.regionKey, mine, loaded);
        QCOMPARE(saved.outcome, outcome);
        // In SQL, joining with NULL makes the whole text NULL. The contact goes through ifnull
        // because one case sets it to NULL.
        QCOMPARE(fixture.column(QStringLiteral("select qyid || '|' || reservoir || '|' || scale || '|' || manage || "
                                               "'|' || address || '|' || ifnull(connect, '') || '|' || phone || '|' "
                                               "|| yq || '|' || bz from fish where id = 1")),
                 storedAfter);
        if (outcome == DirectoryStore::SaveOutcome::ChangedMeanwhile) {
            // What is stored now, read in the same transaction, region name included.
            const std::optional<DirectoryStore::StoredSpot> now = store.spotAsStored(QStringLiteral("1"));
            // Checked before it is dereferenced: a row that has gone would give an empty optional.
            QVERIFY(now);
            QCOMPARE(saved.now.regionKey, now->regionKey);
            QCOMPARE(saved.now.fields.address, now->fields.address);
            QCOMPARE(saved.now.fields.region, now->fields.region);
            // Saved over it knowingly: compared with what is stored now.
            QCOMPARE(store.updateSpot(QStringLiteral("1"), loaded.regionKey, mine, saved.now).outcome,
                     DirectoryStore::SaveOutcome::Saved);
            QCOMPARE(fixture.column(QStringLiteral("select bz from fish where id = 1")), QStringLiteral("我的备注"));
        }
        // Holds for all outcomes: a refused save has to end its transaction too, or the connection
        // would stay inside it.
        QVERIFY(!window.inTransaction());
    }

    void aRegionIsSavedOnlyOverTheRowAsLoaded_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<DirectoryStore::SaveOutcome>("outcome");
        QTest::addColumn<QString>("storedAfter");
        using O = DirectoryStore::SaveOutcome;
        QTest::newRow("nothing changed") << QString() << O::Saved << QStringLiteral("新名|1");
        QTest::newRow("renamed meanwhile") << QStringLiteral("UPDATE qy SET qy = '别名' WHERE id = 3")
                                           << O::ChangedMeanwhile << QStringLiteral("别名|2");
        // A new parent alone counts as a change, even though the name still matches.
        QTest::newRow("moved meanwhile") << QStringLiteral("UPDATE qy SET pid = 5 WHERE id = 3") << O::ChangedMeanwhile
                                         << QStringLiteral("江夏区|5");
        QTest::newRow("deleted meanwhile") << QStringLiteral("DELETE FROM qy WHERE id = 3") << O::Gone << QString();
    }
    void aRegionIsSavedOnlyOverTheRowAsLoaded()
    {
        QFETCH(QString, meanwhile);
        QFETCH(DirectoryStore::SaveOutcome, outcome);
        QFETCH(QString, storedAfter);
        Fixture fixture(Fixture::smallDirectory());
        Connection window(settingsOf(fixture));
        DirectoryStore store(&window);
        // Written out by hand in the order key, parent key, name. The save below renames region 3
        // and moves it from parent 2 to parent 1.
        const RegionRow loaded{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("江夏区")};
        if (!meanwhile.isEmpty())
            fixture.exec(meanwhile);
        const DirectoryStore::RegionSave saved =
            store.updateRegion(QStringLiteral("3"), QStringLiteral("新名"), QStringLiteral("1"), loaded);
        QCOMPARE(saved.outcome, outcome);
        QCOMPARE(fixture.column(QStringLiteral("select qy || '|' || pid from qy where id = 3")), storedAfter);
        // The row handed back is the other window's version, for example 别名 under parent 2, and
        // not the values that were refused.
        if (outcome == DirectoryStore::SaveOutcome::ChangedMeanwhile)
            QCOMPARE(saved.now.name + u'|' + saved.now.parentId, storedAfter);
    }

    void aTopLevelRegionLoadedWithItsStoredParentKeySaves()
    {
        // The tree shows it at the top; its row says -1, and that is what was loaded.
        Fixture fixture(Fixture::smallDirectory());
        Connection window(settingsOf(fixture));
        DirectoryStore store(&window);
        const RegionRow loaded{QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("湖北省")};
        QCOMPARE(store.updateRegion(QStringLiteral("1"), QStringLiteral("湖北"), QString(), loaded).outcome,
                 DirectoryStore::SaveOutcome::Saved);
        // This time the parent key is empty, as it was passed to the first save. The second save
        // must find its row unchanged, however the store wrote the top level.
        const RegionRow saved{QStringLiteral("1"), QString(), QStringLiteral("湖北")};
        QCOMPARE(store.updateRegion(QStringLiteral("1"), QStringLiteral("湖北省"), QString(), saved).outcome,
                 DirectoryStore::SaveOutcome::Saved);
    }

    void whatChangedIsShownAsTheUserKnowsIt_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        // Fills just the three fields that the cases vary. The others are alike on both sides and
        // so do not turn up as changes.
        const auto spot = [](const QString &region, const QString &key, const QString &remarks) {
            DirectoryStore::StoredSpot s;
            s.fields.region = region;
            s.regionKey = key;
            s.fields.remarks = remarks;
            return s;
        };
        // Flattens the changes into one text, title|loaded|stored with '/' between changes, so
        // that an empty text means that nothing changed.
        const auto lines = [](const QList<ChangedMeanwhile::FieldChange> &changes) {
            QStringList shown;
            for (const auto &c : changes)
                shown.append(c.title + u'|' + c.loaded + u'|' + c.stored);
            return shown.join(u'/');
        };
        // Both sides are called 开发区, so without the keys 3 and 5 the line would show no
        // difference.
        QTest::newRow("namesake regions told apart by their keys")
            << lines(ChangedMeanwhile::ofSpot(spot("开发区", "3", ""), spot("开发区", "5", "")))
            << QStringLiteral("所属区域|开发区（编号 3）|开发区（编号 5）");
        // There is no name for key 99, so the key itself is shown with a note. The loaded side
        // needs no number, as its name is clear alone.
        QTest::newRow("a region that is not there")
            << lines(ChangedMeanwhile::ofSpot(spot("江夏区", "3", "a"), spot("", "99", "b")))
            << QStringLiteral("所属区域|江夏区|（编号 99，没有这个区域）/备注|a|b");
        // The parent keys -1 and empty both mean the top, so no change is listed.
        QTest::newRow("the top of the tree, whatever key says so")
            << lines(ChangedMeanwhile::ofRegion({"1", "-1", "湖北省"}, {}, {"1", "", "湖北省"}, {}))
            << QString();
        QTest::newRow("moved from the top")
            << lines(ChangedMeanwhile::ofRegion({"7", "99", "孤儿区"}, {}, {"7", "5", "孤儿区"}, "荆州市"))
            << QStringLiteral("所属区域|（无）|荆州市");
    }
    // The calls under test already ran while the data rows were built; here the texts are
    // compared.
    void whatChangedIsShownAsTheUserKnowsIt()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    void theQuestionShowsLongValuesCutShortOnOneLine()
    {
        // The loaded value has a line break, which must become a space, and the stored one has
        // 5000 characters, of which 60 and an ellipsis remain.
        const QString question = ChangedMeanwhile::question(
            QStringLiteral("钓场"), {{QStringLiteral("备注"), QStringLiteral("第一行\n第二行"), QString(5000, u'长')}});
        QVERIFY2(question.contains(QStringLiteral("备注：打开时为“第一行 第二行”，现在为“") + QString(60, u'长')
                                   + QStringLiteral("…”\n")),
                 qPrintable(question));
        // Bounds the whole question: one value left at its 5000 characters anywhere in it would go
        // far beyond 400.
        QVERIFY(question.size() < 400);
    }
};

TENKARO_CORE_TEST_MAIN(TestChangedMeanwhile)
#include "tst_changedmeanwhile.moc"
