#include "core/database/sortkeyfunction.h"
#include "core/directory/spotlist.h"
#include "support/coretest.h"
#include "support/fixture.h"

// The orders a title click asks for: by date, by text in pinyin order, and
// the keys that order text.
class TestSortOrder : public QObject {
    Q_OBJECT
private slots:
    void spotsSortByTheirColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("expected");
        // Chinese by pinyin whatever the code points (阿 ā, 洪 hóng, 鳙 yōng,
        // 张 zhāng), before Latin letters, whose case counts only after the
        // letters; empty and missing text last both ways; equal texts, and
        // the empty ones, in stored order.
        QTest::newRow("name") << "reservoir" << false << "2,1,7,3,4,5,6,8,9";
        QTest::newRow("name, descending") << "reservoir" << true << "6,5,4,3,1,7,2,8,9";
        QTest::newRow("address") << "address" << false << "4,2,9,7,6,1,8,3,5";
        QTest::newRow("date, by date") << "add_time" << false << "2,1,3,4,5,6,7,8,9";
        QTest::newRow("no such column: as stored") << "reservoir; drop table fish" << false << "1,2,3,4,5,6,7,8,9";
    }
    void spotsSortByTheirColumns()
    {
        QFETCH(QString, column);
        QFETCH(bool, descending);
        QFETCH(QString, expected);
        Fixture fixture(QStringLiteral(
            "INSERT INTO fish (id, reservoir, address, add_time) VALUES"
            " (1, '洪湖', 'abc', '2015-10-1'), (2, '阿湖', '洪湖', '2015-9-1'), (3, '鳙鱼池', '', NULL),"
            " (4, '张家湖', '阿湖', NULL), (5, 'abc', NULL, NULL), (6, 'ABD', '张家湖', NULL),"
            " (7, '洪湖', '鳙鱼池', NULL), (8, '', 'ABD', NULL), (9, NULL, '洪湖', NULL);"));
        Session session(fixture);
        const ListRequest list{QStringLiteral("select id from fish where id > :n"), {{QStringLiteral("n"), QStringLiteral("0")}}};
        const ListRequest sorted = SpotList::sortedBy(list, column, descending);
        QCOMPARE(sorted.params, list.params);
        QCOMPARE(session.rows(sorted.sql, sorted.params).join(u','), expected);
        if (expected == QLatin1String("1,2,3,4,5,6,7,8,9"))
            QCOMPARE(sorted.sql, list.sql);
    }

    void sortKeysStayBoundedAndTakeAnyBytes()
    {
        // Only the head of a huge text counts; invalid bytes are a character
        // like any other; keys compare as bytes in pinyin order.
        const std::string head(std::size_t(SortKeyFunction::kKeyedUnits), 'a');
        QCOMPARE(SortKeyFunction::key(head + std::string(4'000'000, 'z')), SortKeyFunction::key(head));
        QVERIFY(SortKeyFunction::key("\xff\xfe") != SortKeyFunction::key(""));
        QVERIFY(SortKeyFunction::key("阿") < SortKeyFunction::key("洪"));
        QVERIFY(SortKeyFunction::key("洪") < SortKeyFunction::key("鳙"));
        QVERIFY(SortKeyFunction::key("鳙") < SortKeyFunction::key("张"));
        Fixture fixture;
        Session session(fixture);
        QCOMPARE(session.rows(QStringLiteral("select sort_key(null) is null, typeof(sort_key('阿'))")),
                 QStringList{QStringLiteral("1|blob")});
    }
};

TENKARO_CORE_TEST_MAIN(TestSortOrder)
#include "tst_sortorder.moc"
