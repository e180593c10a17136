/*
 * Checks the data behind the region tree and the spot grid, from plain rows up to the widgets that
 * show them. RegionForest turns id and parent id pairs into row links, and RegionTreeModel is
 * tested on rows of the same kind. SpotListModel takes a RowSet that names the columns and then
 * RowBlocks with the rows, first alone and then inside the real window, where ShownSpots runs
 * statements and swaps lists. The remaining tests cover how long texts are cut for display and how
 * deep the star key opens the tree. The spot tests run twice, once plain and once under Qt's model
 * tester.
 */
#include "core/database/rowblock.h"
#include "core/database/rowset.h"
#include "core/directory/regionforest.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "gui/showntext.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

using Parents = std::vector<int>;
// The parents column goes through QTest::addColumn and QFETCH, which find its type in Qt's
// meta-type system. The macro has to stand outside any namespace and ahead of the first use of the
// type there.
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
        // The expected parents are row numbers, not ids: row 0 is at the top, row 1 (pid 1) hangs
        // under row 0, and row 2 (pid 2) under row 1.
        QTest::newRow("three levels")
            << QList<QByteArray>{"1", "2", "3"} << QList<QByteArray>{"-1", "1", "2"} << Parents{top, 0, 1};
        QTest::newRow("orphans: -1, empty, missing key")
            << QList<QByteArray>{"1", "2", "3", "4"} << QList<QByteArray>{"-1", "", "77", "1"}
            << Parents{top, top, top, 0};
        // Row 0 has pid 2, and id 2 comes only in row 1, so its parent is 1. Links therefore
        // cannot be made in a single pass that looks only at the rows already read.
        QTest::newRow("child listed before its parent")
            << QList<QByteArray>{"5", "2"} << QList<QByteArray>{"2", "-1"} << Parents{1, top};
        QTest::newRow("own parent: shown at the top")
            << QList<QByteArray>{"1", "2"} << QList<QByteArray>{"1", "1"} << Parents{top, 0};
        // Rows 0 and 1 name each other as parent. Row 0 is cut loose and goes to the top, row 1
        // keeps row 0 as its parent, and row 2 (pid 2) hangs under row 1. Without the cut none of
        // the three would be reached from the top.
        QTest::newRow("loop of two: the first row goes to the top")
            << QList<QByteArray>{"1", "2", "3"} << QList<QByteArray>{"2", "1", "2"}
            << Parents{top, 0, 1};
    }
    void forest()
    {
        QFETCH(QList<QByteArray>, ids);
        QFETCH(QList<QByteArray>, pids);
        QFETCH(Parents, parents);
        QList<RegionRow> regions;
        for (qsizetype r = 0; r < ids.size(); ++r)
            regions.append({QString::fromUtf8(ids[r]), QString::fromUtf8(pids[r]), {}});
        const RegionForest forest = RegionForest::of(regions);
        QCOMPARE(forest.parent, parents);
        // Every row is reachable from the top exactly once.
        std::size_t reached = 0;
        // Walks down from topLevel through children with a stack of rows still to visit. This
        // checks the child lists against the parent links compared above: a row left out of them
        // lowers the count, and a row listed under two parents raises it.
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
        SpotListModel model;
        const int date = 7; // the grid's 加入时间
        QCOMPARE(SpotListModel::field(date), QStringLiteral("add_time"));
        // The tester listens to the model's signals and checks its structure at each change,
        // reporting a breach as a test failure. It also calls into the model on its own, so the
        // plain run shows that the model works without those calls. Being declared after the
        // model, it is destroyed before it.
        std::unique_ptr<QAbstractItemModelTester> tester;
        if (withTester)
            tester = std::make_unique<QAbstractItemModelTester>(
                &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList columns{QStringLiteral("id"), QStringLiteral("add_time"), QStringLiteral("reservoir")};
        // Makes one block with a row for each number in from..to, both ends included. The values
        // follow the order of `columns` above: block(1, 30) starts with "1", "2015-1-1", "w1".
        auto block = [](int from, int to) {
            auto rows = std::make_shared<RowBlock>(3);
            for (int i = from; i <= to; ++i) {
                const QByteArray id = QByteArray::number(i);
                const QByteArray date = "2015-1-" + id;
                const QByteArray name = "w" + id;
                rows->append(QList<QByteArrayView>{id, date, name});
            }
            return rows;
        };
        // The rows come in blocks; the grid's columns find their fields
        // whatever their order in the statement.
        model.showRows(RowSet(columns));
        QCOMPARE(model.rowCount(), 0);
        // The set shown first has columns but no rows, so the count starts at 0 and these two
        // calls bring it to 30 and then 75. Row numbers start at 0 and ids at 1: row 29 is id 30,
        // the last of the first block, and row 74 is id 75, the last of the second.
        model.appendRows(block(1, 30));
        model.appendRows(block(31, 75));
        QCOMPARE(model.rowCount(), 75);
        QCOMPARE(model.index(29, 0).data().toString(), QStringLiteral("w30"));
        QCOMPARE(model.index(29, date).data().toString(), QStringLiteral("2015-1-30"));
        // The statement calls the column "id" and it is asked for here as "ID", so the lookup by
        // name must ignore case.
        QCOMPARE(model.text(74, QStringLiteral("ID")), QStringLiteral("75"));
        QCOMPARE(model.headerData(date, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("加入时间"));

        // Other rows, with other columns, take their place.
        RowSet other{QStringList{QStringLiteral("reservoir")}};
        auto otherRows = std::make_shared<RowBlock>(1);
        otherRows->append(QList<QByteArrayView>{"new"});
        other.append(otherRows);
        model.showRows(other);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("new"));
        QCOMPARE(model.index(0, date).data().toString(), QString()); // no date in these rows
    }

    // The list on its way to the grid: it shows once its rows come; stopped
    // half way, the list before comes back whole; complete with no rows, it
    // replaces the list before; stopped before any row came, nothing changes.
    void aListOnItsWayIsShownOrDropped_data() { spotModel_data(); }
    void aListOnItsWayIsShownOrDropped()
    {
        QFETCH(bool, withTester);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QAbstractItemModel *model = w.grid()->model();
        std::unique_ptr<QAbstractItemModelTester> tester;
        if (withTester)
            tester = std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ShownSpots *spots = w.spots()->shownSpots();
        const QStringList before = gridRows(w);
        // The inner count runs over a recursion without a limit, so its one row never comes. On
        // its own the statement yields nothing; behind "union all" it first yields the spot with
        // id 1 and then keeps running. Both are steady states to stop in, with no race against a
        // statement that might finish.
        const QString endless = QStringLiteral("select * from (WITH RECURSIVE c(x) AS"
                                               " (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c)");
        spots->show({QStringLiteral("select reservoir from fish where id = 1 union all ") + endless, {}},
                    QStringLiteral("很久"));
        // show() returns before any row has come, and the list before must still be on show. Only
        // the wait below lets the first row arrive and take its place.
        QCOMPARE(gridRows(w), before);
        QTRY_COMPARE(model->rowCount(), 1);
        QVERIFY(spots->isLoading());
        QCOMPARE(model->index(0, 1).data().toString(), QString()); // no such column in this list
        // The statement does not end by itself, so stop() is what ends it. The rows of `before`
        // must be back as soon as it returns, without a settle() in between.
        spots->list().stop();
        QCOMPARE(gridRows(w), before);

        // "where 0" matches no row, but the statement does complete. Until that is known the old
        // rows stay; after settle() the empty list has replaced them. This is the opposite of a
        // stop, after which the old list is kept.
        spots->show({QStringLiteral("select * from fish where 0"), {}}, QStringLiteral("无"));
        QCOMPARE(gridRows(w), before);
        QVERIFY(w.settle());
        QCOMPARE(model->rowCount(), 0);
        // The list before is now the empty one, so a count of 0 after the stop means that nothing
        // changed.
        spots->show({endless, {}}, QStringLiteral("很久"));
        spots->list().stop();
        QVERIFY(w.settle());
        QCOMPARE(model->rowCount(), 0);
    }

    void regionModelUnderTester()
    {
        RegionTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // 孤儿 has pid 42, which no row carries, so it belongs at the top beside 湖北省. 荆州市 is listed
        // after it but has pid 1 and so goes under 湖北省, behind 武汉市.
        const QList<RegionRow> regions{{u"1"_qs, u"-1"_qs, u"湖北省"_qs}, {u"2"_qs, u"1"_qs, u"武汉市"_qs}, {u"3"_qs, u"2"_qs, u"江夏区"_qs},
                                       {u"4"_qs, u"42"_qs, u"孤儿"_qs}, {u"5"_qs, u"1"_qs, u"荆州市"_qs}};
        model.setRegions(regions);
        QCOMPARE(childTexts(&model, {}), (QStringList{QStringLiteral("湖北省"), QStringLiteral("孤儿")}));
        const QModelIndex hubei = model.index(0, 0);
        QCOMPARE(childTexts(&model, hubei), (QStringList{QStringLiteral("武汉市"), QStringLiteral("荆州市")}));
        // Goes down two steps by first child: 湖北省 to 武汉市 to 江夏区. Levels count from 0 at the top,
        // hence level 2.
        const QModelIndex jiangxia = model.index(0, 0, model.index(0, 0, hubei));
        QCOMPARE(jiangxia.data().toString(), QStringLiteral("江夏区"));
        QCOMPARE(model.level(jiangxia), 2);
        QCOMPARE(model.region(jiangxia).id, QStringLiteral("3"));
        QCOMPARE(model.indexForRegionId(QStringLiteral("3")), jiangxia);
        QVERIFY(!model.indexForRegionId(QStringLiteral("99")).isValid());
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("区域列表"));

        // Without 湖北省, pid 1 names no row, so 武汉市 and 荆州市 move to the top and stand there in row
        // order around 孤儿. The indexes taken above belong to the rows before and must not be used
        // after this call.
        model.setRegions(regions.mid(1));
        QCOMPARE(childTexts(&model, {}),
                 (QStringList{QStringLiteral("武汉市"), QStringLiteral("孤儿"), QStringLiteral("荆州市")}));
    }

    // What the status line, a tooltip or a question shows of a text: up to
    // the bound as it is, past it cut before the bound with "…", never in
    // the middle of a character.
    void shownTextStopsAtItsBound_data()
    {
        // The bound counts QChar units, and the fish takes two of them, a surrogate pair. The
        // ellipsis comes on top of the bound: a text one past it is shown as kLimit characters and
        // "…".
        const qsizetype limit = ShownText::kLimit;
        const QString pair = QStringLiteral("🎣");
        const QChar ellipsis(0x2026);
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one short of the bound") << QString(limit - 1, u'湖') << QString(limit - 1, u'湖');
        QTest::newRow("exactly the bound") << QString(limit, u'湖') << QString(limit, u'湖');
        QTest::newRow("one past the bound") << QString(limit + 1, u'湖') << QString(limit, u'湖') + ellipsis;
        QTest::newRow("a pair ending at the bound") << QString(limit - 2, u'a') + pair << QString(limit - 2, u'a') + pair;
        QTest::newRow("a pair ending at the bound, more after")
            << QString(limit - 2, u'a') + pair + u'b' << QString(limit - 2, u'a') + pair + ellipsis;
        // The text is one unit too long, as kLimit - 1 letters and a pair make kLimit + 1. A cut
        // at the bound would keep half of the pair, so it moves one unit back and the whole pair
        // goes.
        QTest::newRow("the bound inside a pair") << QString(limit - 1, u'a') + pair << QString(limit - 1, u'a') + ellipsis;
    }
    void shownTextStopsAtItsBound()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ShownText::bounded(text), shown);
        // The tool tip holds the text escaped for HTML, so the expected part is escaped in the
        // same way before it is looked for.
        QVERIFY(ShownText::plainToolTip(text).contains(shown.toHtmlEscaped()));
        // A view shows the same of the stored value.
        RowSet rows({QStringLiteral("t")});
        auto block = std::make_shared<RowBlock>(1);
        const QByteArray utf8 = text.toUtf8();
        block->append(QList<QByteArrayView>{utf8});
        rows.append(block);
        QCOMPARE(ShownText::forView(rows, 0, 0, Qt::DisplayRole), shown);
    }

    // "*" opens everything under the focused node, as deep as the tree lays
    // out and no deeper; below that it opens nothing.
    void theStarKeyOpensNoDeeperThanTheTreeLaysOut_data()
    {
        // Levels count from 0, so the deepest node that opens is at kOpenLevels - 1. A focus on
        // that node opens it alone; one level further down, nothing opens.
        const int last = RegionTree::kOpenLevels - 1;
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("lastOpened"); // -1: nothing opens
        QTest::newRow("the top") << 0 << last;
        QTest::newRow("halfway down") << 100 << last;
        QTest::newRow("the deepest that opens") << last << last;
        QTest::newRow("one below it") << last + 1 << -1;
        QTest::newRow("far below it") << last + 100 << -1;
    }
    void theStarKeyOpensNoDeeperThanTheTreeLaysOut()
    {
        QFETCH(int, focused);
        QFETCH(int, lastOpened);
        // A chain of regions, each the parent of the next.
        const int levels = RegionTree::kOpenLevels + 150;
        QList<RegionRow> chain;
        // Region i has i - 1 as its parent. The first one's parent "0" is no region's id, which
        // puts it at the top, and region i ends up at level i - 1.
        for (int i = 1; i <= levels; ++i)
            chain.append({QString::number(i), QString::number(i - 1), QStringLiteral("r%1").arg(i)});
        RegionTree tree;
        tree.regionModel()->setRegions(chain);
        tree.show();
        const QAbstractItemModel *model = tree.model();
        // Each node is the first child of the one before, so nodes[n] is the node at level n, and
        // the numbers of the data rows can be used as positions in this list.
        QList<QModelIndex> nodes{model->index(0, 0)};
        while (nodes.size() < levels)
            nodes.append(model->index(0, 0, nodes.last()));
        // Closes whatever is open before the key is pressed, so that the nodes found open from the
        // focused one downwards were opened by the key.
        tree.collapseAll();
        tree.setCurrentIndex(nodes[focused]);
        QTest::keyClick(&tree, Qt::Key_Asterisk);
        // (Focusing a node opens the nodes above it, as far as they lay out.)
        QList<int> opened;
        for (int level = focused; level < levels; ++level)
            if (tree.isExpanded(nodes[level]))
                opened.append(level);
        QList<int> expected;
        // With lastOpened at -1 the loop does not run, and the expected list is empty.
        for (int level = focused; level <= lastOpened; ++level)
            expected.append(level);
        QCOMPARE(opened, expected);
    }
};

TENKARO_TEST_MAIN(TestModels)
#include "tst_models.moc"
