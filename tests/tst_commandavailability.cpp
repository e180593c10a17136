// Which commands apply when: the spot and region commands only on the
// 钓场资源 page, the commands on a spot only with a current row, every
// command of the directory while its file is let go.

#include "core/directory/directorysession.h"
#include "gui/main/commandavailability.h"
#include "gui/main/directoryopening.h"
#include "gui/main/directoryrestore.h"
#include "gui/main/recyclebincommands.h"
#include "gui/main/undohistory.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Clicks the tab as a user would, so the window's own reaction to a page change runs. The result
// says whether the page really changed; callers must check it, or the rest of a test would speak
// about the wrong page.
[[nodiscard]] bool chooseTab(const MainWindowHarness &w, int index)
{
    QTabBar *bar = w->pages()->findChild<QTabBar *>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    return w->pages()->currentIndex() == index;
}

// The commands that act on the page's grid or tree.
QList<QAction *> pageCommands(const MainWindowHarness &w)
{
    const SpotCommands *c = w.commands();
    const RegionCommands *r = w.regionCommands();
    return {c->addSpotAction(),       c->modifySpotAction(),    c->deleteSpotAction(),    c->deleteAtOnceAction(),
            c->copyAddressAction(),   c->firstSpotAction(),     c->lastSpotAction(),      c->findAction(),
            c->exportAction(),        r->addRegionAction(),     r->modifyRegionAction(),  r->refreshRegionsAction(),
            r->deleteRegionAction()};
}

// The commands on the whole directory, which any page may run.
QList<QAction *> fileCommands(const MainWindowHarness &w)
{
    const SpotCommands *c = w.commands();
    return {c->importAction(), c->backUpAction(), c->changeKeyAction(), w->directoryOpening()->openAction(),
            w.spots()->restore()->restoreAction()};
}

// The names of those actions whose state equals `wanted`. Tests ask for the state they do not
// expect and compare with an empty list: enabled(x, false) being empty means that nothing in x is
// disabled, and a failure prints the names of the offenders. An action without a name still adds
// an entry, so it cannot slip through.
QStringList enabled(const QList<QAction *> &actions, bool wanted)
{
    QStringList names;
    for (const QAction *a : actions)
        if (a->isEnabled() == wanted)
            names << a->objectName();
    return names;
}

} // namespace

class TestCommandAvailability : public TenkaroTest {
    Q_OBJECT
private slots:
    void theSpotCommandsWaitOnTheWebPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("用饵之道") << int(MainWindow::BaitGuideTab);
        QTest::newRow("垂钓视频") << int(MainWindow::VideoTab);
        QTest::newRow("地图查询") << int(MainWindow::MapTab);
        QTest::newRow("优质商家") << int(MainWindow::MerchantsTab);
    }
    void theSpotCommandsWaitOnTheWebPages()
    {
        QFETCH(int, page);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // The starting point matters: with a region focused and a spot current, none of the page's
        // commands is disabled, so what the next check finds can only come from the change of
        // page.
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QCOMPARE(enabled(pageCommands(w), false), QStringList());
        QVERIFY(chooseTab(w, page));
        QCOMPARE(enabled(pageCommands(w), true), QStringList());
        QCOMPARE(enabled(fileCommands(w), false), QStringList());
        // The buttons are checked apart from the actions, since a button could stay enabled while
        // its action is not.
        for (const char *name : {"addSpotButton", "modifySpotButton", "deleteSpotButton", "firstSpotButton",
                                 "lastSpotButton"})
            QVERIFY2(!w.button(name)->isEnabled(), name);
        QVERIFY(w.button("aboutButton")->isEnabled());
        QVERIFY(w.button("exitButton")->isEnabled());

        // Going back must be enough to bring the commands back; no region or spot is chosen again.
        QVERIFY(chooseTab(w, MainWindow::SpotsTab));
        QCOMPARE(enabled(pageCommands(w), false), QStringList());
        QVERIFY(w.button("deleteSpotButton")->isEnabled());
    }

    // Before, 删除 on 优质商家 asked to delete the hidden grid's current spot.
    void deleteOnTheMerchantsPageDoesNothing()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // With a current spot in the grid the delete commands have something to act on, so the
        // page alone must hold them back.
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        QVERIFY(chooseTab(w, MainWindow::MerchantsTab));
        // An Ok is kept ready so that a question, if one were asked, would be answered and the
        // spot deleted. Nothing shown and this one answer still unused at the end prove that no
        // question came up.
        MessageBox::queueAnswer(MessageBox::Ok);
        QTest::mouseClick(w.button("deleteSpotButton"), Qt::LeftButton);
        w.commands()->deleteSpotAction()->trigger();
        w.commands()->deleteAtOnceAction()->trigger();
        QTest::keyClick(w.window.get(), Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(w.window.get(), Qt::Key_Delete);
        // The checks wait for settle(), because the counts would prove little while a deletion was
        // still under way. The table and the grid are both counted, as either could change without
        // the other.
        QVERIFY(w.settle());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(MessageBox::takeUnusedAnswers(), 1);
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
        QCOMPARE(gridRows(w).size(), 5);
    }

    // 撤销 and 重做 need a step to take, and the page, as the other spot
    // commands do; 回收站… the page alone.
    void undoNeedsAStepAndThePage()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const UndoHistory *history = w.spots()->undoHistory();
        QAction *undo = history->undoAction();
        QAction *redo = history->redoAction();
        QAction *bin = w.spots()->recycleBin()->openBinAction();
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QVERIFY(bin->isEnabled());
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        // Deleting without a question gives the history its first step: the fixture's five spots
        // become four, and 撤销 has something to take back.
        w.commands()->deleteSpotAtOnce();
        QVERIFY(w.settle());
        QVERIFY(undo->isEnabled());

        QVERIFY(chooseTab(w, MainWindow::MerchantsTab));
        QVERIFY(!undo->isEnabled());
        QVERIFY(!bin->isEnabled());
        // The shortcut is pressed while the step exists but the page is wrong. The count has to
        // stay 4; a 5 would mean that the undo ran behind the merchants page.
        QTest::keyClick(w.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.settle());
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("4"));

        QVERIFY(chooseTab(w, MainWindow::SpotsTab));
        QVERIFY(undo->isEnabled());
        QVERIFY(bin->isEnabled());
        // The single step moves from one side to the other: the spot is back, nothing is left to
        // undo, and 重做 becomes possible.
        undo->trigger();
        QVERIFY(w.settle());
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        DirectorySession *session = w.spots()->session();
        // A step and the right page are not enough while the directory is let go. resume() must
        // restore the command at once, since there is no settle() before the check.
        session->suspend();
        QVERIFY(!redo->isEnabled());
        session->resume();
        QVERIFY(redo->isEnabled());
    }

    void aSpotCommandNeedsACurrentRow()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const SpotCommands *c = w.commands();
        const QList<QAction *> onASpot{c->modifySpotAction(), c->deleteSpotAction(), c->deleteAtOnceAction(),
                                       c->copyAddressAction()};
        // A window just opened already has a current row, so these four start out enabled without
        // a click.
        QCOMPARE(enabled(onASpot, false), QStringList());
        // A search that finds nothing empties the grid and with it the current row. Adding and
        // exporting need no row and stay enabled.
        w.spots()->searchSpots(QStringLiteral("nothing like this"));
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), QStringList());
        QCOMPARE(enabled(onASpot, true), QStringList());
        QVERIFY(w.button("addSpotButton")->isEnabled());
        QVERIFY(!w.button("modifySpotButton")->isEnabled());
        QVERIFY(c->exportAction()->isEnabled());
        // When rows appear again one of them becomes current by itself, so the commands return
        // without a click in the grid.
        w.spots()->searchSpots(QStringLiteral("湖"));
        QVERIFY(w.settle());
        QCOMPARE(enabled(onASpot, false), QStringList());
    }

    void aRegionCommandNeedsAFocusedRegion()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const RegionCommands *r = w.regionCommands();
        // Clearing the tree's current index is how a test gets to a tree with no focused region.
        // Adding a region stays possible then; changing, deleting and refreshing do not.
        w.tree()->selectionModel()->clearCurrentIndex();
        QVERIFY(!r->modifyRegionAction()->isEnabled());
        QVERIFY(!r->deleteRegionAction()->isEnabled());
        QVERIFY(!r->refreshRegionsAction()->isEnabled());
        QVERIFY(r->addRegionAction()->isEnabled());
        QVERIFY(focusRegion(w, QStringLiteral("武汉市")));
        QVERIFY(r->modifyRegionAction()->isEnabled());
        QVERIFY(r->deleteRegionAction()->isEnabled());
        // The tree read again keeps its node focused.
        r->refreshRegionsAction()->trigger();
        QVERIFY(w.settle());
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("武汉市"));
        QVERIFY(r->deleteRegionAction()->isEnabled());
    }

    void everyCommandWaitsWhileTheFileIsLetGo()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        DirectorySession *session = w.spots()->session();
        session->suspend();
        // The two lists together make eighteen actions, and none may stay enabled while the
        // session is suspended. The file commands belong here too, although they ignore which page
        // is open.
        QCOMPARE(enabled(pageCommands(w) + fileCommands(w), true), QStringList());
        QVERIFY(!w.spots()->isEnabled());
        session->resume();
        QVERIFY(w.settle());
        QCOMPARE(enabled(pageCommands(w) + fileCommands(w), false), QStringList());
        QVERIFY(w.spots()->isEnabled());
        // Let go on another page, held again there: the page's commands still wait.
        QVERIFY(chooseTab(w, MainWindow::VideoTab));
        // Two conditions meet here, the session and the page. resume() settles the first alone, so
        // it must not simply enable everything: the file commands come back, and the page's
        // commands stay off until the spots page is open.
        session->suspend();
        session->resume();
        QCOMPARE(enabled(pageCommands(w), true), QStringList());
        QCOMPARE(enabled(fileCommands(w), false), QStringList());
    }
};

TENKARO_TEST_MAIN(TestCommandAvailability)
#include "tst_commandavailability.moc"
