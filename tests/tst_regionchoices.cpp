// What an editor's region box offers when regions share a name, what a typed
// text names, and the check that keeps a region with regions under it.

#include "core/directory/directorystore.h"
#include "core/directory/regionchoices.h"
#include "support/coretest.h"
#include "support/fixture.h"

namespace {

// Regions written as "id|parent key|name".
QList<RegionRow> regions(const QStringList &rows)
{
    QList<RegionRow> list;
    for (const QString &row : rows) {
        // split keeps empty parts, so "2||新区" yields an empty parent key. A row needs all three
        // cells, as at() does not accept an index past the end.
        const QStringList cells = row.split(QLatin1Char('|'));
        list.append({cells.at(0), cells.at(1), cells.at(2)});
    }
    return list;
}

QStringList labels(const RegionChoices &choices)
{
    // Labels come in the order of the entries, which the expected lists below take to be the order
    // of the rows.
    QStringList texts;
    for (const RegionChoice &choice : choices.entries())
        texts.append(choice.label);
    return texts;
}

// Two cities of one province, each with a 开发区.
const QStringList kTwoDevelopmentZones{"1|-1|湖北省", "2|1|武汉市", "3|2|开发区", "4|1|黄石市", "5|4|开发区"};

} // namespace

class TestRegionChoices : public QObject {
    Q_OBJECT
private slots:
    void entriesOfNamesakesSayWhereTheyAre_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        // Regions 3 and 5 share a name but not a parent, so the parent's name is enough. Unshared
        // names get no addition.
        QTest::newRow("unique names read as they are; namesakes name their parent")
            << kTwoDevelopmentZones
            << QStringList{"湖北省", "武汉市", "开发区（武汉市）", "黄石市", "开发区（黄石市）"};
        // Region 6 already bears the label that region 5 would get. Both namesakes then move on to
        // the whole way, not just the one that collides, so one name is told apart in one manner.
        QTest::newRow("a region named like an entry: the whole way from the top")
            << kTwoDevelopmentZones + QStringList{"6|1|开发区（黄石市）"}
            << QStringList{"湖北省", "武汉市", "开发区（湖北省/武汉市）", "黄石市", "开发区（湖北省/黄石市）",
                           "开发区（黄石市）"};
        // Both parents are called 开发区, so naming the parent would give two equal labels and the
        // whole way is used. The form is chosen per shared name: the 开发区 entries keep the short
        // one.
        QTest::newRow("parents that are namesakes too")
            << kTwoDevelopmentZones + QStringList{"6|3|新区", "7|5|新区"}
            << QStringList{"湖北省", "武汉市", "开发区（武汉市）", "黄石市", "开发区（黄石市）",
                           "新区（湖北省/武汉市/开发区）", "新区（湖北省/黄石市/开发区）"};
        // Regions 3 and 6 have the same parent, so even the whole way is equal and they are
        // counted in row order. Region 5 has a way of its own and gets no count.
        QTest::newRow("siblings of one name are counted; the others keep their way")
            << kTwoDevelopmentZones + QStringList{"6|2|开发区"}
            << QStringList{"湖北省", "武汉市", "开发区（湖北省/武汉市，第1个）", "黄石市", "开发区（湖北省/黄石市）",
                           "开发区（湖北省/武汉市，第2个）"};
        // All three kinds of parent key mean the top level. The namesakes then have equal ways and
        // can only be counted.
        QTest::newRow("top level: -1, empty and a key of no region")
            << QStringList{"1|-1|新区", "2||新区", "3|99|新区"}
            << QStringList{"新区（顶级区域，第1个）", "新区（顶级区域，第2个）", "新区（顶级区域，第3个）"};
        // Region 4 is named like the counted label of region 1, so a number is added after the
        // count, again to both namesakes. It starts at 2.
        QTest::newRow("regions named like every way of telling them apart: a number after the count")
            << QStringList{"1|-1|新区", "2|-1|新区", "3|-1|新区（顶级区域）", "4|-1|新区（顶级区域，第1个）"}
            << QStringList{"新区（顶级区域，第1个）（2）", "新区（顶级区域，第2个）（2）", "新区（顶级区域）",
                           "新区（顶级区域，第1个）"};
    }
    void entriesOfNamesakesSayWhereTheyAre()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        QCOMPARE(labels(RegionChoices(regions(rows))), expected);
    }

    void aLongWayFromTheTopIsCut()
    {
        QStringList rows;
        // The first arg fills both places of %1, so level 3 gives "3|2|r3". Level 1 gets parent 0,
        // a key of no region, and so stands at the top.
        for (int level = 1; level <= 10; ++level)
            rows.append(QStringLiteral("%1|%2|r%1").arg(level).arg(level - 1));
        // Both regions called x have a parent called r10, which forces the whole way. The rows
        // take indexes 0 to 9 for the chain, then 10, 11 and 12 for these three.
        rows += QStringList{"11|10|x", "20|-1|r10", "21|20|x"};
        const QStringList shown = labels(RegionChoices(regions(rows)));
        // The way has ten names. The last eight are kept, r3 to r10, and the ellipsis stands for
        // r1 and r2: the end nearest the region says more about it.
        QCOMPARE(shown.at(10), QStringLiteral("x（…/r3/r4/r5/r6/r7/r8/r9/r10）"));
        QCOMPARE(shown.at(12), QStringLiteral("x（r10）"));
        QCOMPARE(shown.at(9), QStringLiteral("r10（r9）"));
        QCOMPARE(shown.at(11), QStringLiteral("r10（顶级区域）"));
    }

    void aTextNamesARegionByNameFirstThenByEntry_data()
    {
        using Status = RegionChoices::Match::Status;
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("regionId");
        // Region 6 has as its name the text that would be region 5's label, so a typed text can
        // mean either.
        const QStringList withLiteral = kTwoDevelopmentZones + QStringList{"6|1|开发区（黄石市）"};
        QTest::newRow("a unique name") << kTwoDevelopmentZones << "黄石市" << int(Status::One) << "4";
        // A shared name picks no region, not even the first. The caller gets Several and no key.
        QTest::newRow("a shared name") << kTwoDevelopmentZones << "开发区" << int(Status::Several) << "";
        QTest::newRow("an entry's text") << kTwoDevelopmentZones << "开发区（黄石市）" << int(Status::One) << "5";
        // The name is compared before the labels, so region 6 wins. Region 5 stays within reach by
        // its longer label, as the next row shows.
        QTest::newRow("a name before an entry") << withLiteral << "开发区（黄石市）" << int(Status::One) << "6";
        QTest::newRow("the entry that had to step aside")
            << withLiteral << "开发区（湖北省/黄石市）" << int(Status::One) << "5";
        QTest::newRow("nothing") << kTwoDevelopmentZones << "火星" << int(Status::None) << "";
        QTest::newRow("empty") << kTwoDevelopmentZones << "" << int(Status::None) << "";
        // The typed text is not trimmed, so one trailing blank makes it a different name.
        QTest::newRow("blanks count") << kTwoDevelopmentZones << "黄石市 " << int(Status::None) << "";
    }
    void aTextNamesARegionByNameFirstThenByEntry()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, regionId);
        const RegionChoices choices(regions(rows));
        const RegionChoices::Match match = choices.match(text);
        QCOMPARE(int(match.status), status);
        // A match without one certain region has a negative entry. It is turned into an empty key
        // here so that one column covers all outcomes.
        QCOMPARE(match.entry >= 0 ? choices.entries().at(match.entry).id : QString(), regionId);
    }

    void entriesAreFoundByKey()
    {
        const RegionChoices choices(regions(kTwoDevelopmentZones));
        QCOMPARE(choices.indexOfId(QStringLiteral("5")), 4);
        QCOMPARE(choices.indexOfId(QStringLiteral("99")), -1);
        QCOMPARE(choices.entries().at(4).parentId, QStringLiteral("4"));
    }

    void aRegionHasChildrenWhenARowHangsUnderIt_data()
    {
        QTest::addColumn<QString>("regionId");
        QTest::addColumn<bool>("hasChildren");
        QTest::newRow("a city with counties") << "5" << true;
        QTest::newRow("a county") << "9" << false;
        // Region 40 names itself as parent. That must not count as a child, or such a region could
        // never be deleted.
        QTest::newRow("its own parent only") << "40" << false;
        QTest::newRow("the parent of itself and of another") << "41" << true;
        // Only the parent column of other rows is asked, so the key itself need not exist.
        QTest::newRow("a key no region has, named by an orphan") << "99" << true;
    }
    void aRegionHasChildrenWhenARowHangsUnderIt()
    {
        QFETCH(QString, regionId);
        QFETCH(bool, hasChildren);
        Fixture fixture(Fixture::smallDirectory()
                        + QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (40, '自指', 40), (41, '也自指', 41),"
                                         " (42, '子', 41);"));
        // Declared after the fixture and so destroyed before it: the connection is closed by the
        // time the fixture goes.
        Connection connection(directoryConnectionSettings(fixture.databasePath(), kTestKey));
        DirectoryStore store(&connection);
        QCOMPARE(store.regionHasChildren(regionId), hasChildren);
    }

    void aRegionIsReadAsItIsNow()
    {
        Fixture fixture(Fixture::smallDirectory());
        Connection connection(directoryConnectionSettings(fixture.databasePath(), kTestKey));
        DirectoryStore store(&connection);
        const std::optional<RegionRow> hongHu = store.regionAsStored(QStringLiteral("6"));
        QVERIFY(hongHu);
        QCOMPARE(hongHu->id, QStringLiteral("6"));
        QCOMPARE(hongHu->parentId, QStringLiteral("5"));
        // Removed past the store, through the fixture. The second read comes back empty only if
        // the store asks the file again and keeps no copy.
        fixture.exec(QStringLiteral("DELETE FROM qy WHERE id = 6"));
        QVERIFY(!store.regionAsStored(QStringLiteral("6")));
    }
};

TENKARO_CORE_TEST_MAIN(TestRegionChoices)
#include "tst_regionchoices.moc"
