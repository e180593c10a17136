#include "core/database/connection.h"
#include "core/database/query.h"
#include "core/directory/regionforest.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/spotlistmodel.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QAbstractItemModelTester>

using Parents = std::vector<int>;
Q_DECLARE_METATYPE(Parents)

class TestModels : public TenkaroTest {
    Q_OBJECT
private slots:
    void forest_data()
    {
        QTest::addColumn<QList<QByteArray>>("ids");
        QTest::addColumn<QList<QByteArray>>("pids");
        QTest::addColumn<Parents>("parents");
        const int top = RegionForest::kTop;
        QTest::newRow("three levels")
            << QList<QByteArray>{"1", "2", "3"} << QList<QByteArray>{"-1", "1", "2"} << Parents{top, 0, 1};
        QTest::newRow("orphans: -1, empty, missing key")
            << QList<QByteArray>{"1", "2", "3", "4"} << QList<QByteArray>{"-1", "", "77", "1"}
            << Parents{top, top, top, 0};
        QTest::newRow("child listed before its parent")
            << QList<QByteArray>{"5", "2"} << QList<QByteArray>{"2", "-1"} << Parents{1, top};
        QTest::newRow("own parent: shown at the top")
            << QList<QByteArray>{"1", "2"} << QList<QByteArray>{"1", "1"} << Parents{top, 0};
        QTest::newRow("loop of two: the first row goes to the top")
            << QList<QByteArray>{"1", "2", "3"} << QList<QByteArray>{"2", "1", "2"}
            << Parents{top, 0, 1};
    }
    void forest()
    {
        QFETCH(QList<QByteArray>, ids);
        QFETCH(QList<QByteArray>, pids);
        QFETCH(Parents, parents);
        const RegionForest forest = RegionForest::build(ids, pids);
        QCOMPARE(forest.parent, parents);
        // Every row is reachable from the top exactly once.
        std::size_t reached = 0;
        std::vector<int> pending(forest.topLevel.begin(), forest.topLevel.end());
        while (!pending.empty()) {
            const int r = pending.back();
            pending.pop_back();
            ++reached;
            for (int c : forest.children[std::size_t(r)])
                pending.push_back(c);
        }
        QCOMPARE(reached, ids.size());
    }

    void spotModel_data()
    {
        QTest::addColumn<bool>("withTester");
        QTest::newRow("plain") << false;
        QTest::newRow("under QAbstractItemModelTester") << true;
    }
    void spotModel()
    {
        QFETCH(bool, withTester);
        QString rows;
        for (int i = 1; i <= 75; ++i)
            rows += QStringLiteral("INSERT INTO fish (reservoir, add_time) VALUES ('w%1', '2015-1-%1');").arg(i);
        Fixture fixture(rows);
        Session session(fixture);
        Query &query = session.query;
        SpotListModel model(&query, {{QStringLiteral("reservoir"), QStringLiteral("水域名称"), 88, true},
                                     {QStringLiteral("add_time"), QStringLiteral("加入时间"), 88, true}});
        std::unique_ptr<QAbstractItemModelTester> tester;
        if (withTester)
            tester = std::make_unique<QAbstractItemModelTester>(
                &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        query.setSql(QStringLiteral("select * from fish"));
        query.open();
        if (!withTester) {
            // The tester asks for more rows itself; without it only the first
            // block is there until the view wants more.
            QCOMPARE(model.rowCount(), 30);
            QVERIFY(model.canFetchMore({}));
            model.fetchMore({});
            QCOMPARE(model.rowCount(), 60);
        }
        QCOMPARE(model.index(29, 0).data().toString(), QStringLiteral("w30"));
        QCOMPARE(model.index(29, 1).data().toString(), QStringLiteral("2015-1-30"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("加入时间"));
        query.last();
        QCOMPARE(model.rowCount(), 75);
        QCOMPARE(model.index(74, 0).data().toString(), QStringLiteral("w75"));
        query.refresh();
        QCOMPARE(query.currentRow(), 74);
        query.close();
        QCOMPARE(model.rowCount(), 0);
    }

    void regionModelUnderTester()
    {
        Fixture fixture(QStringLiteral(
            "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1), (3, '江夏区', 2),"
            " (4, '孤儿', 42), (5, '荆州市', 1);"));
        Session session(fixture);
        Query &query = session.query;
        query.setFetchAll(true);
        RegionTreeModel model(&query);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        query.setSql(QStringLiteral("select * from qy"));
        query.open();
        QCOMPARE(childTexts(&model, {}), (QStringList{QStringLiteral("湖北省"), QStringLiteral("孤儿")}));
        const QModelIndex hubei = model.index(0, 0);
        QCOMPARE(childTexts(&model, hubei), (QStringList{QStringLiteral("武汉市"), QStringLiteral("荆州市")}));
        const QModelIndex jiangxia = model.index(0, 0, model.index(0, 0, hubei));
        QCOMPARE(jiangxia.data().toString(), QStringLiteral("江夏区"));
        QCOMPARE(model.level(jiangxia), 2);
        QCOMPARE(model.indexForQueryRow(RegionTreeModel::queryRow(jiangxia)), jiangxia);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("区域列表"));

        fixture.exec(QStringLiteral("DELETE FROM qy WHERE id = 1"));
        query.refresh();
        QCOMPARE(childTexts(&model, {}),
                 (QStringList{QStringLiteral("武汉市"), QStringLiteral("孤儿"), QStringLiteral("荆州市")}));
    }
};

TENKARO_TEST_MAIN(TestModels)
#include "tst_models.moc"
