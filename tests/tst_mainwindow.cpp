/*
 * Runs a whole main window over a small database made for each test and checks what a user would
 * see: rows, titles, sort marker, current row, status line and message boxes. The database has to
 * be ready before the window is built, since the window reads it as it starts. Lists, sorting and
 * finds finish later than the click or call that starts them, so a test calls settle() before it
 * looks at the outcome, or looks before settle() to see the state in between. Message boxes are
 * collected and handed over by MessageBox::takeShown().
 */
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"
#include "core/database/rowblock.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/gridfindbar.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/listedwebpage.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QTreeView>

namespace {
// The click goes to the header's viewport, so the point is reckoned in viewport coordinates, which
// allow for sideways scrolling. A title scrolled out of view cannot be hit this way.
void clickTitle(SpotGrid *grid, int section)
{
    QHeaderView *header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Where the ink of the header's sort marker lies in `mine`, from 0 (top) to
// 1 (bottom): the marker is what differs from `other`, the same header drawn
// with the opposite order. A triangle pointing up has most of its ink low.
double markerInkHeight(const QImage &mine, const QImage &other)
{
    // These start values are crossed over so that the first differing pixel sets both. Two equal
    // pictures leave bottom at -1 and inked at 0.
    int top = mine.height();
    int bottom = -1;
    double sumY = 0;
    int inked = 0;
    for (int y = 0; y < mine.height(); ++y) {
        for (int x = 0; x < mine.width(); ++x) {
            const QRgb a = mine.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            if (a == b)
                continue;
            // The span takes in every differing pixel, whichever picture is darker there, so both
            // pictures are measured against the same top and bottom.
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // Of the differing pixels, those darker in `mine` are its own ink. Where `other` is
            // darker, the ink belongs to the opposite triangle and must not pull the mean towards
            // it.
            if (qGray(a) < qGray(b)) {
                sumY += y;
                ++inked;
            }
        }
    }
    // With no ink there is no mean row, and a span of one row would divide by zero. The -1 lies
    // outside the range 0 to 1, so a caller can tell it from a real height.
    if (inked == 0 || bottom <= top)
        return -1;
    // The mean row of the ink, scaled to the span. With differences from row 10 to row 14 and a
    // mean ink row of 13, this gives (13 - 10) / (14 - 10) = 0.75, which is low in the header and
    // so a triangle pointing up.
    return (sumY / inked - top) / (bottom - top);
}

// Draws the header with the marker on column 7, the date. The two pictures to be compared must be
// taken at the same header size, because markerInkHeight reads both at the same pixel positions.
QImage headerDrawnWith(SpotGrid *grid, Qt::SortOrder order)
{
    grid->setSortMarker(7, order);
    return grid->horizontalHeader()->grab().toImage();
}

// Gives SQL for one region and `count` spots named w1, w2 and so on, all with the same date. No id
// is set; findBarSearchesEveryRow counts on spot wN getting id N.
QString manySpots(int count)
{
    QString sql = QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);");
    for (int i = 1; i <= count; ++i)
        sql += QStringLiteral("INSERT INTO fish (qyid, reservoir, add_time) VALUES (1, 'w%1', '2015-1-1');").arg(i);
    return sql;
}
} // namespace

class TestMainWindow : public TenkaroTest {
    Q_OBJECT
private slots:
    // Nothing is awaited between building the window and reading the grid, so the harness must
    // come back with the first list already read.
    void showsTheDirectoryOnFirstShow()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QCOMPARE(w->windowTitle(), QStringLiteral("Tenkaro——相濡以沫，相记于江湖"));
        QCOMPARE(w->pages()->currentIndex(), 0);
        // The fixture is on the built-in key, which the status line points out.
        QCOMPARE(w->statusText(), SpotsPage::kBuiltInKeyNote);
        // Columns 0, 1 and 7 are name, size and date, joined with a bar. The rows stand in stored
        // order: 2015-7-9 comes third, after two later dates.
        QCOMPARE(gridRows(w, {0, 1, 7}),
                 (QStringList{QStringLiteral("汤逊湖|大|2015-9-1"), QStringLiteral("斧头湖|大|2015-10-1"),
                              QStringLiteral("木兰湖|中|2015-7-9"), QStringLiteral("洪湖|大|2016-1-3"),
                              QStringLiteral("孤湖|小|2015-12-6")}));
        QCOMPARE(w.currentRow(), 0);

        // The tree: orphans and the empty parent key at the top, all expanded.
        const QAbstractItemModel *tree = w.tree()->model();
        QCOMPARE(childTexts(tree, {}), (QStringList{QStringLiteral("湖北省"), QStringLiteral("孤儿区"),
                                                    QStringLiteral("无上级")}));
        const QModelIndex hubei = tree->index(0, 0);
        QCOMPARE(childTexts(tree, hubei), (QStringList{QStringLiteral("武汉市"), QStringLiteral("荆州市")}));
        QCOMPARE(childTexts(tree, tree->index(0, 0, hubei)),
                 (QStringList{QStringLiteral("江夏区"), QStringLiteral("黄陂区")}));
        QCOMPARE(childTexts(tree, tree->index(1, 0, hubei)),
                 (QStringList{QStringLiteral("洪湖市"), QStringLiteral("沙市区")}));
        QVERIFY(w.tree()->isExpanded(hubei));
        QVERIFY(w.tree()->isExpanded(tree->index(0, 0, hubei)));
        QVERIFY(w.tree()->isExpanded(tree->index(1, 0, hubei)));
        QCOMPARE(tree->headerData(0, Qt::Horizontal).toString(), QStringLiteral("区域列表"));
        // The note about the key belongs in the status line alone; a box at every start would fail
        // here.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void laysOutTheToolbarPagesAndGrid()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QList<QToolButton *> buttons = w->toolbar()->findChildren<QToolButton *>();
        QStringList names, labels, hints;
        for (QToolButton *b : buttons) {
            names << b->objectName();
            labels << b->accessibleName();
            hints << b->toolTip();
            QCOMPARE(b->size(), QSize(72, 71));
            // A button may carry a text as long as its style draws the icon alone. What it is
            // called is then told by the accessible name, checked below.
            QVERIFY(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly);
        }
        QCOMPARE(names, (QStringList{"addSpotButton", "modifySpotButton", "deleteSpotButton", "firstSpotButton",
                                     "lastSpotButton", "aboutButton", "exitButton"}));
        QCOMPARE(labels, (QStringList{"添加", "修改", "删除", "首条", "末条", "关于", "退出"}));
        // Each hint names the keys that do the same.
        QCOMPARE(hints, (QStringList{"添加新的钓场 (Ctrl+N)", "修改所选钓场 (Enter)", "删除所选钓场 (Del)",
                                     "首条 (Ctrl+Home)", "末条 (Ctrl+End)", "", "退出 (Ctrl+Q)"}));
        // The list of names follows the order of the child objects, which says nothing about where
        // they lie. This checks that they also run from left to right.
        for (int i = 1; i < buttons.size(); ++i)
            QVERIFY(buttons[i - 1]->x() < buttons[i]->x());
        const auto *searchLabel = w->findChild<QLabel *>("searchLabel");
        QCOMPARE(searchLabel->text(), QStringLiteral("查询："));
        QCOMPARE(searchLabel->buddy(), w->searchEdit());
        QCOMPARE(w->searchButton()->text(), QStringLiteral("查询"));
        QCOMPARE(w->findChild<QLabel *>("searchHint")->text(), QStringLiteral("支持水域名称和拼音首母查询"));
        QCOMPARE(w->searchEdit()->width(), 121);
        const auto *accountCode = w->findChild<QLabel *>("accountCode");
        const auto *scanCaption = w->findChild<QWidget *>("scanCaption");
        QVERIFY(accountCode->x() > scanCaption->x());
        QCOMPARE(accountCode->size(), QSize(73, 71));
        QCOMPARE(scanCaption->sizeHint(), QSize(206, 71));
        QCOMPARE(accountCode->accessibleName(), QStringLiteral("Brevisk公众号二维码"));

        QStringList pages;
        for (int i = 0; i < w->pages()->count(); ++i)
            pages << w->pages()->tabText(i);
        QCOMPARE(pages, (QStringList{"钓场资源", "钓场地图", "用饵之道", "垂钓视频", "地图查询", "优质商家"}));
        QCOMPARE(w->merchantsNotice()->text(), QStringLiteral("商家入驻征寻中......"));

        const QAbstractItemModel *grid = w.grid()->model();
        QStringList titles;
        QList<int> widths;
        for (int c = 0; c < grid->columnCount(); ++c) {
            titles << grid->headerData(c, Qt::Horizontal).toString();
            widths << w.grid()->columnWidth(c);
            const auto align = grid->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
            // Columns 0 to 7 are centred; column 8, the remarks, is the one that is not.
            QCOMPARE(bool(align & Qt::AlignHCenter), c < 8);
        }
        QCOMPARE(titles, (QStringList{"水域名称", "钓场规模", "管理单位", "具体地址", "联系人", "联系电话",
                                      "鱼情", "加入时间", "备注"}));
        // The ninth width is left out because it depends on the size of the window. The eight set
        // widths add up to 884 pixels.
        QCOMPARE(widths.mid(0, 8), (QList<int>{88, 69, 205, 187, 88, 88, 71, 88}));
        // The last column fills what is left of the grid's width.
        QVERIFY(w.grid()->horizontalHeader()->stretchLastSection());
        w->resize(1400, 700);
        // The new size reaches the grid through events, so these must be handled before the header
        // is measured.
        QCoreApplication::processEvents();
        QHeaderView *header = w.grid()->horizontalHeader();
        QCOMPARE(header->sectionPosition(8) + header->sectionSize(8), w.grid()->viewport()->width());
        // The first list comes as stored: no title carries the marker.
        QCOMPARE(header->sortIndicatorSection(), -1);
        QCOMPARE(w.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(w.grid()->verticalHeader()->isHidden());
    }

    void sortingByTheDateTitleOrdersByDate_data()
    {
        QTest::addColumn<QString>("extraRows");
        QTest::addColumn<QStringList>("latestFirst");
        QTest::addColumn<QStringList>("earliestFirst");
        // Ordered as text, 2015-10-1 and 2015-12-6 would come before 2015-7-9, as '1' sorts before
        // '7'. The expected lists hold just if the parts are compared as numbers.
        QTest::newRow("dates, not their text")
            << QString() << QStringList{"2016-1-3", "2015-12-6", "2015-10-1", "2015-9-1", "2015-7-9"}
            << QStringList{"2015-7-9", "2015-9-1", "2015-10-1", "2015-12-6", "2016-1-3"};
        // Four spellings of 1 September 2015. The ids are inserted as 9, 6, 7, and the expected
        // order is the spot already there, then 6, 7, 9. It is the same in both lists, so a
        // descending sort may not simply turn the ascending one round.
        QTest::newRow("equal dates keep their stored order both ways")
            << "INSERT INTO fish (id, reservoir, add_time) VALUES (9, 'a', '2015-09-01'), (6, 'b', '2015-9-01'),"
               " (7, 'c', '2015-09-1');"
            << QStringList{"2016-1-3", "2015-12-6", "2015-10-1", "2015-9-1", "2015-9-01", "2015-09-1", "2015-09-01",
                           "2015-7-9"}
            << QStringList{"2015-7-9", "2015-9-1", "2015-9-01", "2015-09-1", "2015-09-01", "2015-10-1", "2015-12-6",
                           "2016-1-3"};
        // Month 13, a trailing x, NULL and the empty text all count as no date and follow id
        // order: 6, 7, 8, 10, 11. NULL and the empty text both show as an empty cell, hence the
        // two blanks. Row 9 holds a real date and sorts among the others.
        QTest::newRow("what is no date goes last both ways, in stored order")
            << "INSERT INTO fish (id, reservoir, add_time) VALUES (6, 'a', 'abc'), (7, 'b', '2015-13-1'),"
               " (8, 'c', NULL), (9, 'd', '2015-02-03'), (10, 'e', ''), (11, 'f', '2015-1-1x');"
            << QStringList{"2016-1-3", "2015-12-6", "2015-10-1", "2015-9-1", "2015-7-9", "2015-02-03",
                           "abc", "2015-13-1", "", "", "2015-1-1x"}
            << QStringList{"2015-02-03", "2015-7-9", "2015-9-1", "2015-10-1", "2015-12-6", "2016-1-3",
                           "abc", "2015-13-1", "", "", "2015-1-1x"};
    }
    void sortingByTheDateTitleOrdersByDate()
    {
        QFETCH(QString, extraRows);
        QFETCH(QStringList, latestFirst);
        QFETCH(QStringList, earliestFirst);
        Fixture fixture(Fixture::smallDirectory() + extraRows);
        MainWindowHarness w;
        // Asks for the request anew at each call, because every sort changes the statement.
        auto sql = [&] { return w.spots()->shownSpots()->request().sql; };
        const QString statement = sql();
        clickTitle(w.grid(), 7);
        QVERIFY(w.settle());
        QCOMPARE(w.grid()->horizontalHeader()->sortIndicatorSection(), 7);
        QCOMPARE(w.grid()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(gridRows(w, {7}), earliestFirst);
        // One ordering line after the statement, the stored text unchanged.
        const QString sorted = sql();
        // The statement from before the click must still be there letter for letter, with the
        // ordering added on a line of its own.
        QVERIFY(sorted.startsWith(statement + QStringLiteral("\nORDER BY ")));
        QCOMPARE(sorted.count(QStringLiteral("ORDER BY")), 1);

        clickTitle(w.grid(), 7);
        QVERIFY(w.settle());
        QCOMPARE(w.grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(gridRows(w, {7}), latestFirst);
        // The second click has to replace the ordering line. Adding another to the sorted
        // statement would give a count of 2.
        QCOMPARE(sql().count(QStringLiteral("ORDER BY")), 1);
    }

    // The marker belongs to the list on show and not to the last click, so each step settles
    // before the marker is compared.
    void everyTitleSortsAndTheMarkerFollowsTheList()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QHeaderView *header = w.grid()->horizontalHeader();
        // By name, in pinyin order: 斧 fǔ, 孤 gū, 洪 hóng, 木 mù, 汤 tāng.
        clickTitle(w.grid(), 0);
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), (QStringList{"斧头湖", "孤湖", "洪湖", "木兰湖", "汤逊湖"}));
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        clickTitle(w.grid(), 0);
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "木兰湖", "洪湖", "孤湖", "斧头湖"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // Another title starts ascending again.
        clickTitle(w.grid(), 1);
        QVERIFY(w.settle());
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        // The next lists come in the same order, and the marker says so.
        clickTitle(w.grid(), 0);
        QVERIFY(w.settle());
        // Neither the region's list nor the search asks for an order. Both must take over the one
        // chosen by the last click on a title.
        QVERIFY(focusRegion(w, QStringLiteral("武汉市")));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), (QStringList{"斧头湖", "木兰湖", "汤逊湖"}));
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        w.spots()->searchSpots(QStringLiteral("湖"));
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w).first(), QStringLiteral("斧头湖"));
        QCOMPARE(header->sortIndicatorSection(), 0);

        // While the new order is being read the marker shows the old one.
        clickTitle(w.grid(), 0);
        // This look has to come before settle(), which lets the read finish and the marker turn.
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QVERIFY(w.settle());
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void theDateMarkerPointsUpForAscending()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        w->resize(1600, 600); // the whole date title in view
        QCoreApplication::processEvents();
        const QImage ascending = headerDrawnWith(w.grid(), Qt::AscendingOrder);
        const QImage descending = headerDrawnWith(w.grid(), Qt::DescendingOrder);
        // Each picture is measured against the other, so the order of the arguments decides whose
        // ink is counted.
        const double ascendingInk = markerInkHeight(ascending, descending);
        const double descendingInk = markerInkHeight(descending, ascending);
        QVERIFY2(ascendingInk > 0.5, qPrintable(QString::number(ascendingInk)));
        // The lower bound matters: the -1 for a marker that was not found would otherwise pass as
        // less than 0.5.
        QVERIFY2(descendingInk >= 0 && descendingInk < 0.5, qPrintable(QString::number(descendingInk)));
    }

    // The ordering goes after the WHERE clause, and the value for :qyid must still be bound when
    // the list is read again. The dates are 2015-9-1 and 2015-10-1, which ordered as text would
    // come the other way round.
    void sortingKeepsTheStatementsParameters()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        ShownSpots *spots = w.spots()->shownSpots();
        spots->show({QStringLiteral("select * from fish where qyid = :qyid"), {{QStringLiteral("qyid"), QStringLiteral("3")}}},
                    QStringLiteral("江夏区"));
        QVERIFY(w.settle());
        clickTitle(w.grid(), 7);
        QVERIFY(w.settle());
        QVERIFY(spots->request().sql.startsWith(QStringLiteral("select * from fish where qyid = :qyid\nORDER BY ")));
        QCOMPARE(spots->request().params, (SqlParams{{QStringLiteral("qyid"), QStringLiteral("3")}}));
        QCOMPARE(spots->title(), QStringLiteral("江夏区"));
        // Earliest first: 汤逊湖 was added in September, 斧头湖 in October.
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "斧头湖"}));
    }

    // A read in a new order stopped once its first rows showed puts back the
    // list before and the marker of its order.
    void aStoppedOrderingPutsBackTheMarker()
    {
        Fixture fixture(manySpots(600));
        MainWindowHarness w;
        ShownSpots *spots = w.spots()->shownSpots();
        const QStringList before = gridRows(w);
        // Declared after the window and so destroyed before it: the connection ends before the
        // window is taken down and can signal no more.
        QObject context;
        bool rowsCame = false;
        connect(&spots->list(), &ShownList::rowsRead, &context, [&] {
            // std::exchange gives the old value, so the list is stopped at the first rows and not
            // again at later signals, such as one from putting the old list back.
            if (!std::exchange(rowsCame, true))
                spots->list().stop();
        });
        clickTitle(w.grid(), 0);
        QVERIFY(w.settle());
        // Makes sure the stop fell after rows had come. A read stopped earlier would have had
        // nothing to put back.
        QVERIFY(rowsCame);
        QCOMPARE(gridRows(w), before);
        // The list before came as stored, and its marker is none at all, which the header gives as
        // -1.
        QCOMPARE(w.grid()->horizontalHeader()->sortIndicatorSection(), -1);
        QVERIFY(!spots->request().sql.contains(QStringLiteral("ORDER BY")));
    }

    // Rows of a read that a newer read has replaced never reach the grid,
    // however late they arrive.
    void aReplacedReadsRowsNeverShow()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        ShownSpots *spots = w.spots()->shownSpots();
        // Counts without end and gives old1, old2 and so on, so this read still has rows to
        // deliver when the next one replaces it.
        spots->show({QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                                    " SELECT 'old' || x AS reservoir FROM c"),
                     {}},
                    QStringLiteral("很久"));
        // On an empty grid the index is invalid and its text empty, so the answer is false and not
        // a failure.
        auto oldOnShow = [&] { return w.grid()->model()->index(0, 0).data().toString().startsWith(QStringLiteral("old")); };
        QTRY_VERIFY(oldOnShow());
        QObject context;
        bool stale = false;
        // Once set, the flag stays set. Looking at the grid just at the end would miss old rows
        // that showed for a moment and were then replaced.
        auto check = [&] { stale = stale || oldOnShow(); };
        connect(w.grid()->model(), &QAbstractItemModel::modelReset, &context, check);
        connect(w.grid()->model(), &QAbstractItemModel::rowsInserted, &context, check);
        // The checks are connected after the old rows were seen and before this call, so they
        // watch the change from one list to the other and nothing earlier.
        spots->show({QStringLiteral("select * from fish"), {}}, QStringLiteral("新"));
        QVERIFY(w.settle());
        QVERIFY(!stale);
        QCOMPARE(gridRows(w).size(), 5);
    }

    void firstAndLastMoveTheCurrentRow()
    {
        Fixture fixture(manySpots(45));
        MainWindowHarness w;
        QCOMPARE(w.grid()->model()->rowCount(), 45);
        QTest::mouseClick(w.button("lastSpotButton"), Qt::LeftButton);
        // Rows count from 0, so the 45th spot, w45, is row 44.
        QCOMPARE(w.currentRow(), 44);
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("w45"));
        QTest::mouseClick(w.button("firstSpotButton"), Qt::LeftButton);
        QCOMPARE(w.currentRow(), 0);

        // 末条 while the list is still being read goes to its last row once
        // that row is there; 首条 afterwards goes back to the first.
        w.spots()->searchSpots(QStringLiteral("w"));
        // Proves that the click below comes during the read. On a finished list it would test no
        // more than the first click did.
        QVERIFY(w.spots()->shownSpots()->isLoading());
        QTest::mouseClick(w.button("lastSpotButton"), Qt::LeftButton);
        QVERIFY(w.settle());
        QCOMPARE(w.currentRow(), 44);
        w.spots()->searchSpots(QStringLiteral("w"));
        QTest::mouseClick(w.button("lastSpotButton"), Qt::LeftButton);
        QTest::mouseClick(w.button("firstSpotButton"), Qt::LeftButton);
        QVERIFY(w.settle());
        QCOMPARE(w.currentRow(), 0);
    }

    void findBarSearchesEveryRow()
    {
        // Ids 5 and 41 are rows 4 and 40. The match is in the remarks and not in the name, and its
        // case differs from the text typed below.
        Fixture fixture(manySpots(45) + QStringLiteral(
            "UPDATE fish SET bz = 'Target here' WHERE id IN (5, 41);"));
        MainWindowHarness w;
        QVERIFY(w.spots()->findBar()->isHidden());
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.spots()->findBar()->isVisible());
        QTest::keyClicks(w.spots()->findBar()->edit(), QStringLiteral("TARGET"));
        // A find ends after the key press returns, so it settles before reading the row. The -2
        // stands for a find that did not settle; -1 is taken, as it means no current row.
        auto findNext = [&](Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(w.spots()->findBar()->edit(), Qt::Key_Return, modifiers);
            return w.settle() ? w.currentRow() : -2;
        };
        QCOMPARE(findNext(), 4);
        QCOMPARE(findNext(), 40);
        QCOMPARE(findNext(), 4); // round to the top
        // Backwards from row 4 there is no earlier match, so the find goes round the end to row
        // 40.
        QCOMPARE(findNext(Qt::ShiftModifier), 40);
        w.grid()->makeRowCurrent(-1);
        QCOMPARE(findNext(Qt::ShiftModifier), 40); // from no row back: the last match first

        w.spots()->findBar()->edit()->setText(QStringLiteral("nowhere"));
        // A find without a match leaves the current row where it was.
        QCOMPARE(findNext(), 40);
        QCOMPARE(w.spots()->findBar()->message(), QStringLiteral("未找到“nowhere”"));
        QTest::keyClick(w.spots()->findBar()->edit(), Qt::Key_Escape);
        QVERIFY(w.spots()->findBar()->isHidden());
    }

    // With no rows, both buttons must leave the current row at -1, without a message.
    void emptyListStillReady()
    {
        Fixture fixture;
        MainWindowHarness w;
        QCOMPARE(w->statusText(), SpotsPage::kBuiltInKeyNote);
        QCOMPARE(w.grid()->model()->rowCount(), 0);
        QTest::mouseClick(w.button("lastSpotButton"), Qt::LeftButton);
        QTest::mouseClick(w.button("firstSpotButton"), Qt::LeftButton);
        QCOMPARE(w.currentRow(), -1);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void aDirectoryThatDoesNotOpenIsExplainedAndTheProgramEnds_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("begins");
        QTest::addColumn<QString>("expected");
        // The %1 stays open here because the path is not known until the test has made its file.
        const QString opening = QStringLiteral("无法打开钓场库“%1”：");
        QTest::newRow("missing") << "missing" << opening << QStringLiteral("文件不存在。请把钓场库文件放回这个位置");
        QTest::newRow("not a directory") << "garbage" << opening
                                         << QStringLiteral("文件不是钓场库、已损坏，或者密钥不对。");
        QTest::newRow("keyed with another key") << "other key" << opening
                                                << QStringLiteral("或者密钥不对。请确认使用的密钥正确");
        // Keyed as a directory is, but without its tables: it opens, and its first list fails.
        QTest::newRow("a keyed file of another program")
            << "other program" << QStringLiteral("读写钓场库“%1”时出错：")
            << QStringLiteral("可能不是本程序的钓场库。请确认打开的是本程序的钓场库文件，或用备份替换它。");
    }
    void aDirectoryThatDoesNotOpenIsExplainedAndTheProgramEnds()
    {
        QFETCH(QString, problem);
        QFETCH(QString, begins);
        QFETCH(QString, expected);
        // This case differs in two ways: the file gets a table of its own, and the fixture's
        // second argument is false, which leaves the directory's tables out. The key stays the
        // usual one, so the file opens and the failure comes with the first list.
        const bool otherProgram = problem == QLatin1String("other program");
        Fixture fixture(otherProgram ? QStringLiteral("CREATE TABLE notes (line TEXT);") : Fixture::smallDirectory(),
                        !otherProgram, problem == QLatin1String("other key") ? QStringLiteral("another key") : kTestKey);
        const QString path = fixture.databasePath();
        // The file is made properly first and then removed or overwritten, before the window
        // exists, so the window meets the damage at its first opening.
        if (problem == QLatin1String("missing")) {
            QVERIFY(QFile::remove(path));
        } else if (problem == QLatin1String("garbage")) {
            // The file object ends with this block, which closes it and writes out its data before
            // the window opens the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file must not be left empty, since SQLite takes an empty file for a new database
            // and not for a damaged one.
            file.write(QByteArray(8192, 'x'));
        }
        MainWindowHarness w;
        const auto shown = MessageBox::takeShown();
        // One problem gives one box, even where the opening works and the list fails afterwards.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Critical);
        // Which file, why and what to do, in Chinese; then no empty window.
        QVERIFY2(shown[0].text.startsWith(begins.arg(QDir::toNativeSeparators(path))),
                 qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(expected), qPrintable(shown[0].text));
        QVERIFY(!w->isVisible());
        // Opening must not create a missing file. An empty database in its place would hide the
        // loss at the next start.
        QCOMPARE(QFile::exists(path), problem != QLatin1String("missing"));
    }

    void aShortListKeepsNothingOfTheLongOneBefore()
    {
        // 20,000 spots of some 300 bytes: several blocks of rows.
        Fixture fixture(QStringLiteral(
            "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO fish (qyid, reservoir, address, bz) SELECT 1, 'w' || i, '某地', hex(randomblob(140)) FROM n;"
            "UPDATE fish SET reservoir = '只此一处' WHERE id = 777;"));
        MainWindowHarness w;
        QCOMPARE(w.grid()->model()->rowCount(), 20000);
        // The hex text of 140 bytes is 280 characters, so 20,000 rows come to some 6 million
        // bytes. Unless the long list really fills several blocks, the count of 1 at the end would
        // prove little.
        QVERIFY(RowBlock::blocksAlive() >= 5);
        w.spots()->searchSpots(QStringLiteral("只此一处"));
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), QStringList{QStringLiteral("只此一处")});
        QThreadPool::globalInstance()->waitForDone(); // old lists are freed there
        // The one-row list's block, and nothing of the long list (the list
        // readers drop their last, empty block just after they report).
        QTRY_COMPARE(RowBlock::blocksAlive(), 1);
    }

    void exitClosesTheWindow()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QTest::mouseClick(w.button("exitButton"), Qt::LeftButton);
        // Nothing is awaited after the click, so the window must be hidden by the time the click
        // returns.
        QVERIFY(!w->isVisible());
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
TENKARO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
