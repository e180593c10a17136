// The menu bar: its menus hold the window's commands, each entry the very
// action its toolbar button and context menu item run.

#include "gui/main/mainmenus.h"
#include "gui/main/recyclebincommands.h"
#include "gui/main/undohistory.h"
#include "gui/main/sortmenu.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// A menu's entries as shown: texts, "-" for separators, "▸" before a submenu.
QStringList entries(const QMenu *menu)
{
    // Only this level is listed: a submenu gives its own title behind the mark and its entries are
    // not descended into, so 排序 appears in the 查看 menu as "▸排序" and needs a second call on the
    // submenu itself. The const actions() result is walked in menu order, which makes the
    // comparisons check order as well as content.
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-")
                  : a->menu()      ? QStringLiteral("▸") + a->text()
                                   : a->text());
    return texts;
}

// Collects the checked texts into a list instead of stopping at the first, so two checks at once
// fail a comparison with one text, and no check compares equal to an empty list.
QStringList checkedEntries(const SortMenu *menu)
{
    QStringList checked;
    for (const QAction *a : menu->entries())
        if (a->isChecked())
            checked << a->text();
    return checked;
}

} // namespace

// Each test makes its Fixture before its MainWindowHarness. Locals are destroyed in reverse order,
// so the window goes first and the directory it reads outlives it; swapping the two lines would
// turn that round.
class TestMenuBar : public TenkaroTest {
    Q_OBJECT
private slots:
    void theMenusHoldTheCommands()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QStringList titles;
        for (const QAction *a : w->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "帮助(&H)"}));
        QCOMPARE(entries(MainMenus::menu(*w.window, "fileMenu")),
                 (QStringList{"打开钓场库…", "▸最近打开的钓场库", "打开服务器上的钓场库…", "上传到服务器…", "-", "导入…", "导出…", "导出所选…", "-", "备份数据库…",
                              "从备份恢复…", "修改密钥…", "-", "退出"}));
        QCOMPARE(entries(MainMenus::menu(*w.window, "editMenu")),
                 (QStringList{"撤销", "重做", "-", "添加", "修改", "删除", "回收站…", "-", "复制所选行", "全选", "-", "查找…"}));
        QCOMPARE(entries(MainMenus::menu(*w.window, "helpMenu")), (QStringList{"使用说明", "关于"}));

        // One action per command, whichever menu, button or key runs it.
        const SpotCommands *c = w.commands();
        const QMenu *spotMenu = c->menu();
        const UndoHistory *history = w.spots()->undoHistory();
        // contains() compares pointers, so a second action with the same text and shortcut would
        // not pass. The spot menu must hold the very objects the accessors return; on a miss the
        // message names the action by its text.
        for (QAction *shared : {c->addSpotAction(), c->modifySpotAction(), c->deleteSpotAction(), c->copyRowsAction(),
                                c->exportAction(), c->exportChosenAction(), c->importAction(), c->backUpAction(),
                                c->changeKeyAction(), history->undoAction(), history->redoAction(),
                                w.spots()->recycleBin()->openBinAction()})
            QVERIFY2(spotMenu->actions().contains(shared), qPrintable(shared->text()));
        QVERIFY(MainMenus::menu(*w.window, "fileMenu")->actions().contains(w->exitAction()));
        QVERIFY(MainMenus::menu(*w.window, "helpMenu")->actions().contains(w->helpAction()));
        QVERIFY(MainMenus::menu(*w.window, "helpMenu")->actions().contains(w->aboutAction()));
        // Each entry names its keys.
        QCOMPARE(c->exportAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QCOMPARE(w->exitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }

    void anEntryRunsItsCommand()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        QMenu *edit = MainMenus::menu(*w.window, "editMenu");
        edit->popup(w->mapToGlobal(QPoint(10, 10)));
        // The answer is queued before the entry runs, because the question is asked and answered
        // inside the trigger. Cancel keeps the spot, hence the count of 5 below. value(0) gives an
        // empty record when nothing was shown, so a missing question fails the comparison instead
        // of reading past the list.
        MessageBox::queueAnswer(MessageBox::Cancel);
        QVERIFY(triggerMenuAction(edit, w.commands()->deleteSpotAction()));
        QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("删除后可在回收站中恢复。\r\n\r\n确定删除“木兰湖”吗？"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
    }

    void theEditMenuWaitsOnTheWebPages()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        w->pages()->setCurrentIndex(MainWindow::MapTab);
        for (QAction *a : MainMenus::menu(*w.window, "editMenu")->actions())
            QVERIFY2(a->isSeparator() || !a->isEnabled(), qPrintable(a->text()));
        // The two exports are let through here whatever their state, and the lines after the loop
        // then require both to be disabled. Opening, importing, backing up and leaving do not
        // depend on the page on show.
        for (QAction *a : MainMenus::menu(*w.window, "fileMenu")->actions())
            QVERIFY2(a->isEnabled() || a == w.commands()->exportAction() || a == w.commands()->exportChosenAction(),
                     qPrintable(a->text()));
        QVERIFY(!w.commands()->exportAction()->isEnabled());
        QVERIFY(!w.commands()->exportChosenAction()->isEnabled());
    }

    // 查看 → 排序 orders the list as a click on the title does, and its
    // check stays with the title's marker both ways.
    void theListIsSortedFromTheViewMenu()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QMenu *view = MainMenus::menu(*w.window, "viewMenu");
        SortMenu *sort = w.spots()->sortMenu();
        QCOMPARE(entries(view), (QStringList{"▸排序", "-", "显示地图", "在地图上显示", "附近的钓场…"}));
        QStringList expected;
        // The titles stand in the grid's column order, and the entries follow as ascending, then
        // descending for each: 水域名称 is column 0 and 加入时间 column 7, the numbers used with entry()
        // and the header below.
        for (const char *title : {"水域名称", "钓场规模", "管理单位", "具体地址", "联系人", "联系电话", "鱼情", "加入时间", "备注"})
            expected << QStringLiteral("按%1升序").arg(QString::fromUtf8(title))
                     << QStringLiteral("按%1降序").arg(QString::fromUtf8(title));
        QCOMPARE(entries(sort), expected);
        QCOMPARE(checkedEntries(sort), QStringList());

        QHeaderView *header = w.grid()->horizontalHeader();
        // popup() returns at once, unlike exec(), so the test can go on and send keys to the open
        // menu.
        view->popup(w->mapToGlobal(QPoint(10, 10)));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Right); // into 排序, its first entry active
        QVERIFY(sort->isVisible());
        // Opening the submenu made 按水域名称升序 active; one step down reaches 按水域名称降序, which Return
        // runs. That is why the header is expected to show section 0 in descending order.
        QTest::keyClick(sort, Qt::Key_Down);
        QTest::keyClick(sort, Qt::Key_Return);
        // Until the list in the new order is on show, the check is the marker's.
        QCOMPARE(checkedEntries(sort), QStringList());
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "木兰湖", "洪湖", "孤湖", "斧头湖"}));
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(checkedEntries(sort), QStringList{"按水域名称降序"});

        // A click on a title moves the check.
        const QPoint at(header->sectionViewportPosition(7) + header->sectionSize(7) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(w.settle());
        // The list was in descending order by column 0, yet a click on another title starts that
        // column in ascending order.
        QCOMPARE(checkedEntries(sort), QStringList{"按加入时间升序"});
        // The same path as the title's: an entry of the marker's column the other way.
        sort->entry(7, Qt::DescendingOrder)->trigger();
        QVERIFY(w.settle());
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(checkedEntries(sort), QStringList{"按加入时间降序"});
        // Three orders have been asked for by now. The statement must still have a single ORDER
        // BY, so a new order replaces the one before instead of being added to it.
        QCOMPARE(w.spots()->shownSpots()->request().sql.count(QStringLiteral("ORDER BY")), 1);
        // A web page on show: nothing to order.
        w->pages()->setCurrentIndex(MainWindow::VideoTab);
        QVERIFY(!sort->entry(0, Qt::AscendingOrder)->isEnabled());
    }
};

TENKARO_TEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
