/*
 * Drives a whole main window over a small region database and checks what the region tree does to
 * the spot grid, the status text, the dialogs and the stored rows. A test creates its Fixture
 * first and the MainWindowHarness after it, then clicks a node or calls a region command and lets
 * the window settle before it reads results. What the user sees is read through the harness, and
 * what was stored is read with SQL through the fixture. Answers to message boxes are queued before
 * the command that asks, and the boxes shown are taken afterwards. Editor dialogs are worked from
 * a function given to withDialog along with the command that opens them.
 */
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"
#include "gui/dialogs/regioneditor.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/shownspots.h"
#include "gui/main/undohistory.h"
#include "gui/progressstrip.h"
#include "core/directory/spotlist.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

namespace {

// The tree node reached by following names from the top.
QModelIndex node(const MainWindowHarness &w, const QStringList &path)
{
    // An empty path returns the invalid index, which models use for the root, and so does a name
    // that is not found. Callers that need a real node check isValid().
    const QAbstractItemModel *model = w.tree()->model();
    QModelIndex at;
    for (const QString &name : path) {
        // Without the recursive flag, match() looks only among the children of the node reached so
        // far, so a name is found at its own level and nowhere deeper. At most one hit is asked
        // for: of two siblings with the same name, the first is taken.
        const QModelIndexList found = model->match(model->index(0, 0, at), Qt::DisplayRole, name, 1,
                                                   Qt::MatchExactly);
        if (found.isEmpty())
            return {};
        at = found.first();
    }
    return at;
}

// Clicks a node as a user would; false when there is no such node.
[[nodiscard]] bool clickNode(const MainWindowHarness &w, const QModelIndex &index)
{
    // Result is nodiscard because a click on a missing node would otherwise leave the previous
    // list in place and let later checks read that.
    QTreeView *tree = w.tree();
    if (!index.isValid()) {
        qWarning("clickNode: no such node");
        return false;
    }
    // Scrolling comes before visualRect(): a node outside the visible part, or under a collapsed
    // parent, has no rectangle in the viewport that a click could hit.
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    return w.settle();
}

// The point is in viewport coordinates, the same that visualRect() returns. It need not lie on a
// node: the test with the empty tree presses where there is none.
void rightPress(const MainWindowHarness &w, const QPoint &at)
{
    QTest::mousePress(w.tree()->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(w.tree()->viewport(), Qt::RightButton, {}, at);
}

// Gives an empty string for a top-level node, whose parent is the invalid index.
QString parentOf(const QModelIndex &index)
{
    return index.parent().data().toString();
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name and the suffix _data. Each test builds its own database and window, so no state passes from
// one to the next.
class TestRegions : public TenkaroTest {
    Q_OBJECT
private slots:
    void clickingANodeListsItsSpots_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QStringList>("spots");
        // The two top-level rows expect a statement without a condition. It brings in 孤湖 as well,
        // which no row for a lower node lists.
        QTest::newRow("top level: every spot")
            << QStringList{"湖北省"} << "select * from fish" << ""
            << QStringList{"汤逊湖", "斧头湖", "木兰湖", "洪湖", "孤湖"};
        QTest::newRow("top-level orphan: every spot too")
            << QStringList{"孤儿区"} << "select * from fish" << ""
            << QStringList{"汤逊湖", "斧头湖", "木兰湖", "洪湖", "孤湖"};
        // The expected statement comes from SpotList::underRegion() itself, so this row fixes
        // which query a middle node uses, while the names beside it fix what that query must find.
        QTest::newRow("middle node: the spots of its subtree, by key, whatever the managing body")
            << QStringList{"湖北省", "武汉市"} << SpotList::underRegion(QStringLiteral("2")).sql << "2"
            << QStringList{"汤逊湖", "斧头湖", "木兰湖"};
        QTest::newRow("leaf: its own spots")
            << QStringList{"湖北省", "武汉市", "江夏区"} << "select * from fish where qyid = :qyid" << "3"
            << QStringList{"汤逊湖", "斧头湖"};
        QTest::newRow("leaf without spots")
            << QStringList{"湖北省", "荆州市", "沙市区"} << "select * from fish where qyid = :qyid" << "9"
            << QStringList{};
    }
    void clickingANodeListsItsSpots()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, statement);
        QFETCH(QString, parameter);
        QFETCH(QStringList, spots);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(clickNode(w, node(w, path)));
        // The request is checked as well as the rows, since two different statements could list
        // the same spots in so small a directory.
        const ListRequest &list = w.spots()->shownSpots()->request();
        QCOMPARE(list.sql, statement);
        // Each parameter is a pair whose second part is the value. Top-level rows have no
        // parameters, and the null string given for them compares equal to the empty one in the
        // table.
        QCOMPARE(list.params.isEmpty() ? QString() : list.params.first().second, parameter);
        QCOMPARE(gridRows(w), spots);
        // For 武汉市 with three spots this gives “当前共收录武汉市 3 处垂钓水域。 ”, with the space at the end. A
        // leaf without spots must report 0 in the same sentence.
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录%1 %2 处垂钓水域。 ").arg(path.last()).arg(spots.size()));
    }

    void aMiddleRegionListsItsWholeSubtree_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("spots");
        // Beside the small directory: 纸坊街 under 江夏区, so that 武汉市
        // has a level more; a spot of the city itself; one imported without
        // the city's name in front of its managing body; one in 荆州市's
        // 洪湖市 whose managing body names 武汉市.
        QTest::newRow("city: its own, its districts', their streets', not another city's")
            << QStringList{"湖北省", "武汉市"}
            << QStringList{"汤逊湖", "斧头湖", "木兰湖", "市直湖", "导入湖", "纸坊湖"};
        // 代管湖 belongs to region 6, which is under 荆州市, though its managing body begins with 武汉市.
        // It must appear here and be absent from the 武汉市 row, so membership follows the region key
        // and not the text.
        QTest::newRow("the other city: its spot managed from 武汉市 included")
            << QStringList{"湖北省", "荆州市"} << QStringList{"洪湖", "代管湖"};
        // 江夏区 is a leaf in the small directory but has a child here, so its list has to grow from
        // its own three spots to include 纸坊湖 from the street.
        QTest::newRow("a district with a street under it")
            << QStringList{"湖北省", "武汉市", "江夏区"} << QStringList{"汤逊湖", "斧头湖", "导入湖", "纸坊湖"};
        QTest::newRow("leaf: as before") << QStringList{"湖北省", "武汉市", "江夏区", "纸坊街"}
                                         << QStringList{"纸坊湖"};
        QTest::newRow("top level: every spot, as before")
            << QStringList{"湖北省"}
            << QStringList{"汤逊湖", "斧头湖", "木兰湖", "洪湖", "孤湖", "市直湖", "导入湖", "纸坊湖", "代管湖"};
    }
    void aMiddleRegionListsItsWholeSubtree()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, spots);
        // The small directory already uses region ids up to 9, so the new region takes 10. Spots 6
        // to 9 go to the city itself, a district, the new street and the other city, one spot for
        // each case in the rows.
        Fixture fixture(Fixture::smallDirectory()
                        + QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (10, '纸坊街', 3);"
                                         "INSERT INTO fish (id, qyid, reservoir, scale, manage, address, yq, jm) VALUES"
                                         " (6, 2, '市直湖', '大', '武汉市水务局', '武汉', '优', 'SZH'),"
                                         " (7, 3, '导入湖', '中', '江夏区水务局', '江夏', '优', 'DRH'),"
                                         " (8, 10, '纸坊湖', '小', '', '纸坊', '优', 'ZFH'),"
                                         " (9, 6, '代管湖', '小', '武汉市钓鱼协会代管', '洪湖', '优', 'DGH');"));
        MainWindowHarness w;
        QVERIFY(clickNode(w, node(w, path)));
        // Both lists are sorted before comparing, because this test is about which spots belong to
        // the region and not about their order.
        QStringList listed = gridRows(w);
        listed.sort();
        spots.sort();
        QCOMPARE(listed, spots);
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录%1 %2 处垂钓水域。 ").arg(path.last()).arg(spots.size()));

        // Ordered by a title, and written out, it is the same set.
        w.spots()->sortSpots(w.grid()->columnOf(QStringLiteral("reservoir")), Qt::DescendingOrder);
        QVERIFY(w.settle());
        // Shows that the sorted list comes from a new query with an order in it. The set must then
        // still be the same, so adding the order may not drop the subtree condition.
        QVERIFY(w.spots()->shownSpots()->request().sql.contains(QStringLiteral("ORDER BY")));
        listed = gridRows(w);
        listed.sort();
        QCOMPARE(listed, spots);
        const QString exported = QDir(fixture.folder()).filePath(QStringLiteral("list.csv"));
        // The file goes into the fixture's own folder. The export gets no list of spots from the
        // test, so the count reported below shows which spots it took.
        w.commands()->writeTo(SpotCommands::Transfer::Export, exported);
        // The progress strip tells when the export is over, and the status text is read only after
        // that. Ten seconds is the limit for the wait, not a delay.
        QVERIFY(QTest::qWaitFor([&] { return !w->progressStrip()->isBusy(); }, 10000));
        QCOMPARE(w->statusText(),
                 QStringLiteral("已将 %1 处钓场导出到 %2").arg(spots.size()).arg(QDir::toNativeSeparators(exported)));
    }

    void aLoopOfParentsInADamagedFileEnds()
    {
        // 甲 → 乙 → 丙 → 甲: the tree puts 甲 at the top, 乙 and 丙 under it.
        Fixture fixture(QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '甲', 3), (2, '乙', 1), (3, '丙', 2);"
                                       "INSERT INTO fish (id, qyid, reservoir) VALUES (1, 2, '乙湖'), (2, 3, '丙湖');"));
        MainWindowHarness w;
        // Collecting the subtree of 乙 goes to 丙, then 甲, then back to 乙. A walk that did not
        // notice a region it had already visited would never end, and this click would hang.
        QVERIFY(clickNode(w, node(w, {"甲", "乙"})));
        // Only the presence of both spots is required: 乙湖 lies in the clicked region and 丙湖 one
        // level below it.
        QVERIFY(gridRows(w).contains(QStringLiteral("乙湖")));
        QVERIFY(gridRows(w).contains(QStringLiteral("丙湖")));
    }

    void everyListIsReadWhole()
    {
        QString sql = Fixture::smallDirectory();
        // Adds x0 to x39 to region 3, 江夏区. With the five spots already there the directory holds
        // 45, and 江夏区 has 2 + 40 = 42.
        for (int i = 0; i < 40; ++i)
            sql += QStringLiteral("INSERT INTO fish (qyid, reservoir, jm) VALUES (3, 'x%1', 'X');").arg(i);
        Fixture fixture(sql);
        MainWindowHarness w;
        // rowCount() gives the rows the model holds at this moment, so a list read in portions
        // would show fewer than 45 here.
        QCOMPARE(w.grid()->model()->rowCount(), 45);
        QVERIFY(clickNode(w, node(w, {"湖北省", "武汉市", "江夏区"})));
        QCOMPARE(w.grid()->model()->rowCount(), 42);
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录江夏区 42 处垂钓水域。 "));
        w->searchEdit()->setText(QStringLiteral("x"));
        QTest::mouseClick(w->searchButton(), Qt::LeftButton);
        QVERIFY(w.settle());
        // The forty new names contain x, and one older spot matches by its letters TXH, which
        // makes 41. It also shows that the search ignores case.
        QCOMPARE(w.grid()->model()->rowCount(), 41); // TXH matches too
    }

    void menuNeedsAFocusedNodeWithText()
    {
        // The extra region has an empty name and the parent -1, so it is a top-level node with
        // nothing to show.
        Fixture fixture(Fixture::smallDirectory() + QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (20, '', -1);"));
        MainWindowHarness w;
        const QModelIndex jiangxia = node(w, {"湖北省", "武汉市", "江夏区"});
        QVERIFY(clickNode(w, jiangxia));
        rightPress(w, w.tree()->visualRect(jiangxia).center());
        QVERIFY(w.regionCommands()->menu()->isVisible());
        QStringList items;
        for (QAction *a : w.regionCommands()->menu()->actions()) {
            // Separators are written as a dash, so the comparison below covers the grouping of the
            // menu as well as the order of its entries.
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // (Nothing to undo yet.)
            QCOMPARE(a->isEnabled(), a != w.spots()->undoHistory()->undoAction()
                                         && a != w.spots()->undoHistory()->redoAction());
        }
        QCOMPARE(items, (QStringList{"添加区域", "修改区域", "刷新区域", "-", "删除区域", "-", "撤销", "重做", "回收站…", "-", "打开服务器上的钓场库…",
                              "上传到服务器…"}));
        // The menu has to be hidden here, or the last check of this test would still see it from
        // the first press.
        w.regionCommands()->menu()->hide();

        // A node whose text is empty: no menu.
        const QModelIndex blank = w.tree()->model()->index(3, 0);
        QCOMPARE(blank.data().toString(), QString());
        // The blank node is made current first. The absent menu is then due to its empty text, not
        // to a lack of focus.
        w.tree()->setCurrentIndex(blank);
        rightPress(w, w.tree()->visualRect(blank).center());
        QVERIFY(!w.regionCommands()->menu()->isVisible());
    }

    void emptyRegionTableOffersOnlyAdd()
    {
        // A fixture without a script has no regions, so the press below hits an empty tree.
        Fixture fixture;
        MainWindowHarness w;
        rightPress(w, QPoint(20, 20));
        QVERIFY(w.regionCommands()->menu()->isVisible());
        QVERIFY(w.regionCommands()->addRegionAction()->isEnabled());
        QVERIFY(!w.regionCommands()->modifyRegionAction()->isEnabled());
        QVERIFY(!w.regionCommands()->refreshRegionsAction()->isEnabled());
        QVERIFY(!w.regionCommands()->deleteRegionAction()->isEnabled());
        // A QVERIFY or QCOMPARE that fails inside one of these functions leaves only that
        // function. The failure is still recorded, but the code after withDialog goes on.
        QVERIFY(withDialog<RegionEditor>(
            [&] { QVERIFY(triggerMenuAction(w.regionCommands()->menu(), w.regionCommands()->addRegionAction())); },
            [](RegionEditor *dialog) {
                QCOMPARE(dialog->mode(), RegionEditor::Mode::Add);
                // With no region to add under, the dialog proposes no parent, and leaving the box
                // empty is what makes the new region a top-level one.
                QCOMPARE(dialog->parentBox->currentText(), QString());
                typeText(dialog->nameEdit, QStringLiteral("湖北省"));
                QTest::mouseClick(dialog->okButton, Qt::LeftButton);
            }));
        QVERIFY(w.settle());
        QCOMPARE(childTexts(w.tree()->model(), {}), QStringList{"湖北省"});
        // No row at all would also read as an empty string here. The tree check above is what
        // shows that the region was stored.
        QCOMPARE(fixture.column("select pid from qy"), QString());
    }

    void deleteAsksAndRemovesARegionWithoutSpots()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(clickNode(w, node(w, {"湖北省", "荆州市", "沙市区"})));
        // The answer has to be waiting before the command runs, because the question is asked and
        // answered inside it.
        MessageBox::queueAnswer(MessageBox::Ok);
        w.regionCommands()->deleteRegion();
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Confirmation);
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(shown[0].text, QStringLiteral("删除后可在回收站中恢复，确定删除“沙市区”吗？"));
        QCOMPARE(fixture.column("select qy from qy where id = 9"), QString());
        // 沙市区 is gone and its sibling 洪湖市 remains. The parent must also still be expanded, so a
        // deletion does not fold up the part of the tree in use.
        QCOMPARE(childTexts(w.tree()->model(), node(w, {"湖北省", "荆州市"})), QStringList{"洪湖市"});
        QVERIFY(w.tree()->isExpanded(node(w, {"湖北省", "荆州市"})));
    }

    void deleteRefusesARegionWithRegionsUnderIt()
    {
        // 荆州市 has no spots of its own; 洪湖市 under it has one.
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // Joins id, name and parent of each region into one text. Comparing it again after the
        // refusal shows that neither the region nor its neighbours were changed.
        const QString before = fixture.column("select id || qy || pid from qy");
        QVERIFY(clickNode(w, node(w, {"湖北省", "荆州市"})));
        // The list and the status text are kept as well, since a refused deletion may not change
        // what is on screen.
        const QStringList listed = gridRows(w);
        const QString status = w->statusText();
        // Refused without a question first (one left unanswered fails the test).
        w.regionCommands()->deleteRegion();
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(shown[0].text, QStringLiteral("荆州市下还有区域，不能被删除。"));
        QCOMPARE(fixture.column("select id || qy || pid from qy"), before);
        QCOMPARE(childTexts(w.tree()->model(), node(w, {"湖北省", "荆州市"})), (QStringList{"洪湖市", "沙市区"}));
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("荆州市"));
        QCOMPARE(gridRows(w), listed);
        QCOMPARE(w->statusText(), status);

        // Once its regions are gone, it goes too.
        fixture.exec(QStringLiteral("DELETE FROM fish WHERE qyid = 6; DELETE FROM qy WHERE pid = 5;"));
        // The rows were deleted with SQL behind the window's back and the tree was not refreshed.
        // The command must therefore look in the database for child regions and not at the nodes
        // on display. This time one question is expected, hence the queued answer.
        MessageBox::queueAnswer(MessageBox::Ok);
        w.regionCommands()->deleteRegion();
        QVERIFY(w.settle());
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(fixture.column("select count(*) from qy where id = 5"), QStringLiteral("0"));
    }

    void orphansInAFileStayAtTheTop()
    {
        // A file written before regions with regions under them were kept.
        Fixture fixture(Fixture::smallDirectory() + QStringLiteral("DELETE FROM qy WHERE id = 5;"));
        MainWindowHarness w;
        // Without region 5 the parent of 洪湖市 (6) and 沙市区 (9) no longer exists. They take their
        // places among the top-level regions by id: 1, 6, 7, 8, 9.
        QCOMPARE(childTexts(w.tree()->model(), {}), (QStringList{"湖北省", "洪湖市", "孤儿区", "无上级", "沙市区"}));
        QVERIFY(clickNode(w, node(w, {"洪湖市"})));
        // 洪湖市 has one spot of its own, but as a top-level node it lists all five, the same as any
        // other node at the top.
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录洪湖市 5 处垂钓水域。 "));
    }

    // Two regions are named 开发区, one under 武汉市 (id 3) and one under 黄石市 (id 5). The parent box
    // tells them apart by adding the parent's name in brackets, and each row expects the id that
    // must be saved.
    void namesakeParentsAreKeptApart_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("opensWith");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("savedParent");
        QTest::newRow("adding under the focused namesake") << "5" << false << "开发区（黄石市）" << "" << "" << "5";
        QTest::newRow("renaming a namesake's child keeps its parent")
            << "6" << true << "开发区（黄石市）" << "" << "" << "5";
        QTest::newRow("an entry's text typed") << "1" << false << "湖北省" << "开发区（黄石市）" << "" << "5";
        // A bare 开发区 could mean 3 or 5, so nothing is saved. The empty savedParent in this row
        // means that no region of the new name exists.
        QTest::newRow("a shared name typed is refused")
            << "5" << false << "开发区（黄石市）" << "开发区"
            << "名为“开发区”的区域不止一个，请从列表中选择所属区域。" << "";
        // Here the empty savedParent means something else: the region is stored, with an empty
        // parent. The row count at the end of the test tells the two cases apart.
        QTest::newRow("no such region: the top level, as before") << "5" << false << "开发区（黄石市）" << "火星"
                                                                   << "" << "";
    }
    void namesakeParentsAreKeptApart()
    {
        QFETCH(QString, focused);
        QFETCH(bool, modify);
        QFETCH(QString, opensWith);
        QFETCH(QString, typed);
        QFETCH(QString, notice);
        QFETCH(QString, savedParent);
        Fixture fixture(QStringLiteral(
            "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1), (3, '开发区', 2),"
            " (4, '黄石市', 1), (5, '开发区', 4), (6, '园区', 5);"));
        MainWindowHarness w;
        // The region is focused by its id, because the name alone would not say which of the two
        // is meant.
        QVERIFY(w.tree()->focusRegion(focused));
        const auto command = [&] {
            if (modify)
                w.regionCommands()->modifyRegion();
            else
                w.regionCommands()->addRegion();
        };
        QVERIFY(withDialog<RegionEditor>(command, [&](RegionEditor *dialog) {
            QCOMPARE(dialog->parentBox->currentText(), opensWith);
            // setEditText() puts in text without choosing an entry, which is what typing does. The
            // dialog has to find the region from the text alone.
            if (!typed.isEmpty())
                dialog->parentBox->setEditText(typed);
            dialog->nameEdit->setText(QStringLiteral("新名"));
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
            // After a refusal the cursor is expected in the parent box, where the user has to make
            // the choice.
            if (!notice.isEmpty())
                QCOMPARE(dialog->focusWidget(), dialog->parentBox);
        }));
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QCOMPARE(shown[0].text, notice);
        QCOMPARE(fixture.column("select pid from qy where qy = '新名'"), savedParent);
        // The table starts with six regions. Only an accepted addition makes it seven: a rename
        // changes a row in place and a refusal writes nothing.
        QCOMPARE(fixture.column("select count(*) from qy"), QString::number(notice.isEmpty() && !modify ? 7 : 6));
    }

    void deleteRefusesARegionWithSpotsAndCancelDoesNothing()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QString before = fixture.column("select id || qy || pid from qy");
        QVERIFY(clickNode(w, node(w, {"湖北省", "武汉市", "江夏区"})));
        // No answer is queued: a region with spots is refused at once with a notice, and there is
        // nothing to confirm.
        w.regionCommands()->deleteRegion();
        QVERIFY(w.settle());
        auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(shown[0].text, QStringLiteral("江夏区已收录垂钓水域，不能被删除。"));

        QVERIFY(clickNode(w, node(w, {"湖北省", "荆州市", "沙市区"})));
        MessageBox::queueAnswer(MessageBox::Cancel);
        w.regionCommands()->deleteRegion();
        // One box was shown, so the question really was asked and it was Cancel that kept the
        // region.
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(fixture.column("select id || qy || pid from qy"), before);
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("沙市区"));
    }

    void addingUnderTheFocusedNodeOneAfterAnother()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(clickNode(w, node(w, {"湖北省", "武汉市", "江夏区"})));
        QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->addRegion(); }, [](RegionEditor *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("添加区域"));
            QCOMPARE(dialog->nameLabel->text(), QStringLiteral("添加区域："));
            QCOMPARE(dialog->parentLabel->text(), QStringLiteral("所属区域："));
            QCOMPARE(dialog->nameLabel->buddy(), dialog->nameEdit);
            QCOMPARE(dialog->parentLabel->buddy(), dialog->parentBox);
            QCOMPARE(dialog->parentBox->currentText(), QStringLiteral("江夏区"));
            // There are nine regions in the small directory and nine entries, the first being 湖北省.
            // The list therefore has no blank entry for the top level; that is expressed by an
            // empty text in the box.
            QCOMPARE(dialog->parentBox->count(), 9);
            QCOMPARE(dialog->parentBox->itemText(0), QStringLiteral("湖北省"));
            QCOMPARE(dialog->focusWidget(), dialog->nameEdit);
            typeText(dialog->nameEdit, QStringLiteral("纸坊街"));
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
            QVERIFY(dialog->isVisible()); // stays open after saving
            // Replaces whatever the field holds after the first save, so the second name does not
            // depend on whether the dialog cleared it.
            dialog->nameEdit->setText(QStringLiteral("五里界"));
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
            QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        }));
        QVERIFY(w.settle());
        QCOMPARE(childTexts(w.tree()->model(), node(w, {"湖北省", "武汉市", "江夏区"})),
                 (QStringList{"纸坊街", "五里界"}));
        // column() joins the values of several rows with a bar, so 3|3 means that both new regions
        // have 江夏区 as their parent.
        QCOMPARE(fixture.column("select pid from qy where qy in ('纸坊街', '五里界')"), QStringLiteral("3|3"));
        QVERIFY(w.tree()->isExpanded(node(w, {"湖北省", "武汉市", "江夏区"})));
        // Focus stays on the region that was added to and does not move to a new one.
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("江夏区"));
    }

    void modifyingMovesTheSubtree()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(clickNode(w, node(w, {"湖北省", "武汉市"})));
        QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->modifyRegion(); }, [](RegionEditor *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("修改区域"));
            QCOMPARE(dialog->nameLabel->text(), QStringLiteral("修改区域："));
            QCOMPARE(dialog->parentBox->currentText(), QStringLiteral("湖北省"));
            QCOMPARE(dialog->nameEdit->text(), QStringLiteral("武汉市"));
            // The whole name is selected when the dialog opens, so typing replaces it and the
            // region becomes 大武汉, not the old name with something added.
            QCOMPARE(dialog->nameEdit->selectedText(), QStringLiteral("武汉市"));
            dialog->parentBox->setEditText(QStringLiteral("孤儿区"));
            typeText(dialog->nameEdit, QStringLiteral("大武汉"));
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        }));
        QVERIFY(w.settle());
        // The region is looked up under its new parent. Its districts must have come along: they
        // refer to it by id 2, which neither the rename nor the move changes.
        const QModelIndex moved = node(w, {"孤儿区", "大武汉"});
        QVERIFY(moved.isValid());
        QCOMPARE(childTexts(w.tree()->model(), moved), (QStringList{"江夏区", "黄陂区"}));
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("大武汉"));
        // 7 is the id of 孤儿区: the typed text was turned into the key of the region with that name.
        QCOMPARE(fixture.column("select pid from qy where id = 2"), QStringLiteral("7"));
    }

    void modifyingATopLevelRegionStoresAnEmptyParent()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(clickNode(w, node(w, {"湖北省"})));
        QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->modifyRegion(); }, [](RegionEditor *dialog) {
            // A top-level region opens with an empty parent box, and saving without touching it
            // must keep the region at the top.
            QCOMPARE(dialog->parentBox->currentText(), QString());
            dialog->nameEdit->setText(QStringLiteral("湖北"));
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        }));
        QVERIFY(w.settle());
        // quote() is used because a plain select would show an empty text and NULL alike. It gives
        // two quotation marks for the first and the word NULL for the second.
        QCOMPARE(fixture.column("select quote(pid) from qy where id = 1"), QStringLiteral("''"));
        QCOMPARE(childTexts(w.tree()->model(), {}).first(), QStringLiteral("湖北"));
        QCOMPARE(parentOf(node(w, {"湖北", "武汉市"})), QStringLiteral("湖北"));
    }

    void refreshShowsChangesMadeElsewhere()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(clickNode(w, node(w, {"湖北省", "荆州市", "洪湖市"})));
        // The row is written directly to the database, so the tree does not know of it until the
        // refresh. It gets the highest id and so comes last among its siblings.
        fixture.exec(QStringLiteral("INSERT INTO qy (qy, pid) VALUES ('监利市', 5)"));
        const QModelIndex hongHu = node(w, {"湖北省", "荆州市", "洪湖市"});
        rightPress(w, w.tree()->visualRect(hongHu).center());
        QVERIFY(triggerMenuAction(w.regionCommands()->menu(), w.regionCommands()->refreshRegionsAction()));
        QVERIFY(w.settle());
        QCOMPARE(childTexts(w.tree()->model(), node(w, {"湖北省", "荆州市"})),
                 (QStringList{"洪湖市", "沙市区", "监利市"}));
        // The refresh must find the focused region again among the new nodes, so that the user's
        // place in the tree is kept.
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("洪湖市"));
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the code that moc
// generates for it has to be included at the end.
TENKARO_TEST_MAIN(TestRegions)
#include "tst_regions.moc"
