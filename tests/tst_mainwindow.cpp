#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"
#include "ui/main/regiontreemodel.h"
#include "ui/main/gridfindbar.h"
#include "ui/main/spotgrid.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace {
void clickTitle(SpotGrid *grid, int section)
{
    QHeaderView *header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

QString manySpots(int count)
{
    QString sql = QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);");
    for (int i = 1; i <= count; ++i)
        sql += QStringLiteral("INSERT INTO fish (qyid, reservoir, add_time) VALUES (1, 'w%1', '2015-1-1');").arg(i);
    return sql;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::takeShown(); }

    void showsTheDirectoryOnFirstShow()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QCOMPARE(w->windowTitle(), QStringLiteral("Tenkaro——相濡以沫，相记于江湖"));
        QCOMPARE(w->pgc1->currentIndex(), 0);
        QCOMPARE(w->statusText(), QStringLiteral("准备就绪。"));
        QCOMPARE(gridRows(w.window.get(), {0, 1, 7}),
                 (QStringList{QStringLiteral("汤逊湖|大|2015-9-1"), QStringLiteral("斧头湖|大|2015-10-1"),
                              QStringLiteral("木兰湖|中|2015-7-9"), QStringLiteral("洪湖|大|2016-1-3"),
                              QStringLiteral("孤湖|小|2015-12-6")}));
        QCOMPARE(w->uniqry1.currentRow(), 0);
        QCOMPARE(w->dbgrdh1->currentIndex().row(), 0);

        // The tree: orphans and the empty parent key at the top, all expanded.
        const QAbstractItemModel *tree = w->cxDBTreeList1->model();
        QCOMPARE(childTexts(tree, {}), (QStringList{QStringLiteral("湖北省"), QStringLiteral("孤儿区"),
                                                    QStringLiteral("无上级")}));
        const QModelIndex hubei = tree->index(0, 0);
        QCOMPARE(childTexts(tree, hubei), (QStringList{QStringLiteral("武汉市"), QStringLiteral("荆州市")}));
        QCOMPARE(childTexts(tree, tree->index(0, 0, hubei)),
                 (QStringList{QStringLiteral("江夏区"), QStringLiteral("黄陂区")}));
        QCOMPARE(childTexts(tree, tree->index(1, 0, hubei)),
                 (QStringList{QStringLiteral("洪湖市"), QStringLiteral("沙市区")}));
        QVERIFY(w->cxDBTreeList1->isExpanded(hubei));
        QVERIFY(w->cxDBTreeList1->isExpanded(tree->index(0, 0, hubei)));
        QVERIFY(w->cxDBTreeList1->isExpanded(tree->index(1, 0, hubei)));
        QCOMPARE(tree->headerData(0, Qt::Horizontal).toString(), QStringLiteral("区域列表"));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void laysOutTheToolbarPagesAndGrid()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QList<QToolButton *> buttons = w->pnl1->findChildren<QToolButton *>();
        QStringList names, labels, hints;
        for (QToolButton *b : buttons) {
            names << b->objectName();
            labels << b->accessibleName();
            hints << b->toolTip();
            QCOMPARE(b->size(), QSize(72, 71));
            QVERIFY(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly);
        }
        QCOMPARE(names, (QStringList{"btn6", "btn1", "btn3", "btn5", "btn2", "btn4", "btn8"}));
        QCOMPARE(labels, (QStringList{"添加", "修改", "删除", "首条", "末条", "关于", "退出"}));
        QCOMPARE(hints, (QStringList{"添加新的钓场", "修改所选钓场", "删除所选钓场", "", "", "", ""}));
        for (int i = 1; i < buttons.size(); ++i)
            QVERIFY(buttons[i - 1]->x() < buttons[i]->x());
        QCOMPARE(w->lbl1->text(), QStringLiteral("查询："));
        QCOMPARE(w->btn7->text(), QStringLiteral("查询"));
        QCOMPARE(w->lbl2->text(), QStringLiteral("支持水域名称和拼音首母查询"));
        QCOMPARE(w->edt1->width(), 121);
        QVERIFY(w->img1->x() > w->img2->x());
        QCOMPARE(w->img1->size(), QSize(73, 71));
        QCOMPARE(w->img2->size(), QSize(206, 71));

        QStringList pages;
        for (int i = 0; i < w->pgc1->count(); ++i)
            pages << w->pgc1->tabText(i);
        QCOMPARE(pages, (QStringList{"钓场资源", "用饵之道", "垂钓视频", "地图查询", "优质商家"}));
        QCOMPARE(w->lbl3->text(), QStringLiteral("商家入驻征寻中......"));

        const QAbstractItemModel *grid = w->dbgrdh1->model();
        QStringList titles;
        QList<int> widths;
        for (int c = 0; c < grid->columnCount(); ++c) {
            titles << grid->headerData(c, Qt::Horizontal).toString();
            widths << w->dbgrdh1->columnWidth(c);
            const auto align = grid->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
            QCOMPARE(bool(align & Qt::AlignHCenter), c < 8);
        }
        QCOMPARE(titles, (QStringList{"水域名称", "钓场规模", "管理单位", "具体地址", "联系人", "联系电话",
                                      "鱼情", "加入时间", "备注"}));
        QCOMPARE(widths, (QList<int>{88, 69, 205, 187, 88, 88, 71, 88, 200}));
        QCOMPARE(w->dbgrdh1->horizontalHeader()->sortIndicatorSection(), 7);
        QCOMPARE(w->dbgrdh1->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(w->dbgrdh1->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(w->dbgrdh1->verticalHeader()->isHidden());
    }

    void sortingByTheDateTitleFlipsTheOrdering()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        clickTitle(w->dbgrdh1, 7);
        QVERIFY(w->uniqry1.sql().endsWith(QStringLiteral("from fish\nORDER BY 8 DESC")));
        QCOMPARE(w->dbgrdh1->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The stored text is what sorts.
        QCOMPARE(gridRows(w.window.get(), {7}),
                 (QStringList{"2016-1-3", "2015-9-1", "2015-7-9", "2015-12-6", "2015-10-1"}));

        clickTitle(w->dbgrdh1, 7);
        QVERIFY(w->uniqry1.sql().endsWith(QStringLiteral("from fish\nORDER BY 8")));
        QCOMPARE(gridRows(w.window.get(), {7}),
                 (QStringList{"2015-10-1", "2015-12-6", "2015-7-9", "2015-9-1", "2016-1-3"}));

        // Other titles do not sort and leave the marker where it is.
        const QString before = w->uniqry1.sql();
        clickTitle(w->dbgrdh1, 0);
        clickTitle(w->dbgrdh1, 8);
        QCOMPARE(w->uniqry1.sql(), before);
        QCOMPARE(w->dbgrdh1->horizontalHeader()->sortIndicatorSection(), 7);
        QCOMPARE(w->dbgrdh1->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void sortingKeepsTheStatementsParameters()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        w->uniqry1.close();
        w->uniqry1.setSql(QStringLiteral("select * from fish where qyid = :qyid"));
        w->uniqry1.setParam(QStringLiteral("qyid"), QStringLiteral("3"));
        w->uniqry1.open();
        clickTitle(w->dbgrdh1, 7);
        QCOMPARE(w->uniqry1.sql(), QStringLiteral("select * from fish where qyid = :qyid\nORDER BY 12 DESC"));
        QCOMPARE(gridRows(w.window.get()), (QStringList{"汤逊湖", "斧头湖"}));
    }

    void firstAndLastMoveTheCurrentRow()
    {
        Fixture fixture(manySpots(45));
        MainWindowHarness w;
        QCOMPARE(w->dbgrdh1->model()->rowCount(), 30); // the rest comes when wanted
        QTest::mouseClick(w->btn2, Qt::LeftButton);
        QCOMPARE(w->uniqry1.currentRow(), 44);
        QCOMPARE(w->dbgrdh1->currentIndex().row(), 44);
        QCOMPARE(w->uniqry1.fieldByName(QStringLiteral("reservoir")), QStringLiteral("w45"));
        QTest::mouseClick(w->btn5, Qt::LeftButton);
        QCOMPARE(w->uniqry1.currentRow(), 0);
        QCOMPARE(w->dbgrdh1->currentIndex().row(), 0);
    }

    void findBarFindsRowsNotYetRead()
    {
        Fixture fixture(manySpots(45) + QStringLiteral(
            "UPDATE fish SET bz = 'Target here' WHERE id IN (5, 41);"));
        MainWindowHarness w;
        QVERIFY(w->findBar->isHidden());
        w->dbgrdh1->setFocus();
        QTest::keyClick(w->dbgrdh1, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w->findBar->isVisible());
        QTest::keyClicks(w->findBar->edit(), QStringLiteral("TARGET"));
        QTest::keyClick(w->findBar->edit(), Qt::Key_Return);
        QCOMPARE(w->uniqry1.currentRow(), 4);
        QTest::keyClick(w->findBar->edit(), Qt::Key_Return);
        QCOMPARE(w->uniqry1.currentRow(), 40); // beyond the first block of 30
        QCOMPARE(w->dbgrdh1->currentIndex().row(), 40);
        QTest::keyClick(w->findBar->edit(), Qt::Key_Return);
        QCOMPARE(w->uniqry1.currentRow(), 4); // round to the top
        QTest::keyClick(w->findBar->edit(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(w->uniqry1.currentRow(), 40);

        w->findBar->edit()->setText(QStringLiteral("nowhere"));
        QTest::keyClick(w->findBar->edit(), Qt::Key_Return);
        QCOMPARE(w->uniqry1.currentRow(), 40);
        QCOMPARE(w->findBar->message(), QStringLiteral("未找到“nowhere”"));
        QTest::keyClick(w->findBar->edit(), Qt::Key_Escape);
        QVERIFY(w->findBar->isHidden());
    }

    void emptyListStillReady()
    {
        Fixture fixture;
        MainWindowHarness w;
        QCOMPARE(w->statusText(), QStringLiteral("准备就绪。"));
        QCOMPARE(w->dbgrdh1->model()->rowCount(), 0);
        QTest::mouseClick(w->btn2, Qt::LeftButton);
        QTest::mouseClick(w->btn5, Qt::LeftButton);
        QCOMPARE(w->uniqry1.currentRow(), -1);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void survivesAMissingDatabase()
    {
        Fixture fixture(Fixture::smallDirectory());
        QVERIFY(QFile::remove(fixture.databasePath()));
        MainWindowHarness w;
        QVERIFY(w->isVisible());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Critical);
        QVERIFY2(shown[0].text.contains(QStringLiteral("does not exist")), qPrintable(shown[0].text));
        QVERIFY(shown[0].text.contains(QStringLiteral("fidb.db")));
        QCOMPARE(w->statusText(), QString());
        QCOMPARE(w->cxDBTreeList1->model()->rowCount(), 0);
        QCOMPARE(w->dbgrdh1->model()->rowCount(), 0);
        QVERIFY(!QFile::exists(fixture.databasePath()));
    }

    void exitClosesTheWindow()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QTest::mouseClick(w->btn8, Qt::LeftButton);
        QVERIFY(!w->isVisible());
    }
};

TENKARO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
