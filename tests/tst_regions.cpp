#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"
#include "ui/dialogs/addqy.h"
#include "ui/main/regiontreemodel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

namespace {

// The tree node reached by following names from the top.
QModelIndex node(const TForm1 *w, const QStringList &path)
{
    const QAbstractItemModel *model = w->cxDBTreeList1->model();
    QModelIndex at;
    for (const QString &name : path) {
        const QModelIndexList found = model->match(model->index(0, 0, at), Qt::DisplayRole, name, 1,
                                                   Qt::MatchExactly);
        if (found.isEmpty())
            return {};
        at = found.first();
    }
    return at;
}

void clickNode(const TForm1 *w, const QModelIndex &index, Qt::MouseButton button = Qt::LeftButton)
{
    QTreeView *tree = w->cxDBTreeList1;
    QVERIFY(index.isValid());
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), button, {}, tree->visualRect(index).center());
}

void rightPress(const TForm1 *w, const QPoint &at)
{
    QTest::mousePress(w->cxDBTreeList1->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(w->cxDBTreeList1->viewport(), Qt::RightButton, {}, at);
}

QString parentOf(const QModelIndex &index)
{
    return index.parent().data().toString();
}

} // namespace

class TestRegions : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::takeShown(); }

    void clickingANodeListsItsSpots_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QStringList>("spots");
        QTest::newRow("top level: every spot")
            << QStringList{"湖北省"} << "select * from fish" << ""
            << QStringList{"汤逊湖", "斧头湖", "木兰湖", "洪湖", "孤湖"};
        QTest::newRow("top-level orphan: every spot too")
            << QStringList{"孤儿区"} << "select * from fish" << ""
            << QStringList{"汤逊湖", "斧头湖", "木兰湖", "洪湖", "孤湖"};
        QTest::newRow("middle node: managing body contains its name, as a substring")
            << QStringList{"湖北省", "武汉市"} << "select * from fish where manage like :mg" << "%武汉市%"
            << QStringList{"汤逊湖", "斧头湖", "木兰湖", "孤湖"};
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
        clickNode(w.window.get(), node(w.window.get(), path));
        QCOMPARE(w->uniqry1.sql(), statement);
        const QStringList names = w->uniqry1.parameterNames();
        QCOMPARE(names.isEmpty() ? QString() : w->uniqry1.param(names.first()), parameter);
        QVERIFY(w->uniqry1.fetchAll());
        QCOMPARE(gridRows(w.window.get()), spots);
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录%1 %2 处垂钓水域。 ").arg(path.last()).arg(spots.size()));
    }

    void fetchAllStaysOnAfterANodeClick()
    {
        QString sql = Fixture::smallDirectory();
        for (int i = 0; i < 40; ++i)
            sql += QStringLiteral("INSERT INTO fish (qyid, reservoir, jm) VALUES (3, 'x%1', 'X');").arg(i);
        Fixture fixture(sql);
        MainWindowHarness w;
        QCOMPARE(w->uniqry1.recordCount(), 30);
        clickNode(w.window.get(), node(w.window.get(), {"湖北省", "武汉市", "江夏区"}));
        QCOMPARE(w->uniqry1.recordCount(), 42);
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录江夏区 42 处垂钓水域。 "));
        w->edt1->setText(QStringLiteral("x"));
        QTest::mouseClick(w->btn7, Qt::LeftButton);
        QCOMPARE(w->uniqry1.recordCount(), 41); // still everything at once (TXH matches too)
    }

    void menuNeedsAFocusedNodeWithText()
    {
        Fixture fixture(Fixture::smallDirectory() + QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (20, '', -1);"));
        MainWindowHarness w;
        const QModelIndex jiangxia = node(w.window.get(), {"湖北省", "武汉市", "江夏区"});
        clickNode(w.window.get(), jiangxia);
        rightPress(w.window.get(), w->cxDBTreeList1->visualRect(jiangxia).center());
        QVERIFY(w->pm1->isVisible());
        QStringList items;
        for (QAction *a : w->pm1->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            QVERIFY(a->isEnabled());
        }
        QCOMPARE(items, (QStringList{"添加区域", "修改区域", "刷新区域", "-", "删除区域"}));
        w->pm1->hide();

        // A node whose text is empty: no menu.
        const QModelIndex blank = w->cxDBTreeList1->model()->index(3, 0);
        QCOMPARE(blank.data().toString(), QString());
        w->cxDBTreeList1->setCurrentIndex(blank);
        rightPress(w.window.get(), w->cxDBTreeList1->visualRect(blank).center());
        QVERIFY(!w->pm1->isVisible());
    }

    void emptyRegionTableOffersOnlyAdd()
    {
        Fixture fixture;
        MainWindowHarness w;
        rightPress(w.window.get(), QPoint(20, 20));
        QVERIFY(w->pm1->isVisible());
        QVERIFY(w->mniN1->isEnabled());
        QVERIFY(!w->mniN2->isEnabled());
        QVERIFY(!w->mniN5->isEnabled());
        QVERIFY(!w->mniN4->isEnabled());
        whenDialogOpens<TForm4>([](TForm4 *dialog) {
            QCOMPARE(dialog->cbb1->currentText(), QString());
            typeText(dialog->edt1, QStringLiteral("湖北省"));
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
        });
        triggerMenuAction(w->pm1, w->mniN1);
        QCOMPARE(childTexts(w->cxDBTreeList1->model(), {}), QStringList{"湖北省"});
        QCOMPARE(fixture.column("select pid from qy"), QString());
    }

    void deleteAsksAndRemovesARegionWithoutSpots()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        clickNode(w.window.get(), node(w.window.get(), {"湖北省", "荆州市"}));
        MessageBox::queueAnswer(MessageBox::Ok);
        w->mniN4Click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Confirmation);
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(shown[0].text, QStringLiteral("删除数据后不能恢复，确定删除“荆州市”吗？"));
        QCOMPARE(fixture.column("select qy from qy where id = 5"), QString());
        // Its children now hang nowhere and show at the top level.
        QCOMPARE(childTexts(w->cxDBTreeList1->model(), {}),
                 (QStringList{"湖北省", "洪湖市", "孤儿区", "无上级", "沙市区"}));
        QCOMPARE(childTexts(w->cxDBTreeList1->model(), node(w.window.get(), {"湖北省"})), QStringList{"武汉市"});
        QVERIFY(w->cxDBTreeList1->isExpanded(node(w.window.get(), {"湖北省"})));
    }

    void deleteRefusesARegionWithSpotsAndCancelDoesNothing()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QString before = fixture.column("select id || qy || pid from qy");
        clickNode(w.window.get(), node(w.window.get(), {"湖北省", "武汉市", "江夏区"}));
        MessageBox::queueAnswer(MessageBox::Ok);
        w->mniN4Click();
        auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, MessageBox::Information);
        QCOMPARE(shown[1].text, QStringLiteral("江夏区已收录垂钓水域，不能被删除。"));

        clickNode(w.window.get(), node(w.window.get(), {"湖北省", "荆州市", "沙市区"}));
        MessageBox::queueAnswer(MessageBox::Cancel);
        w->mniN4Click();
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(fixture.column("select id || qy || pid from qy"), before);
        QCOMPARE(w->focusedRegionText(), QStringLiteral("沙市区"));
    }

    void addingUnderTheFocusedNodeTwice()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        clickNode(w.window.get(), node(w.window.get(), {"湖北省", "武汉市", "江夏区"}));
        whenDialogOpens<TForm4>([](TForm4 *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("添加区域"));
            QCOMPARE(dialog->lbl1->text(), QStringLiteral("添加区域："));
            QCOMPARE(dialog->lbl2->text(), QStringLiteral("所属区域："));
            QCOMPARE(dialog->lbl1->buddy(), dialog->edt1);
            QCOMPARE(dialog->lbl2->buddy(), dialog->cbb1);
            QCOMPARE(dialog->cbb1->currentText(), QStringLiteral("江夏区"));
            QCOMPARE(dialog->cbb1->count(), 9);
            QCOMPARE(dialog->cbb1->itemText(0), QStringLiteral("湖北省"));
            QCOMPARE(dialog->focusWidget(), dialog->edt1);
            typeText(dialog->edt1, QStringLiteral("纸坊街"));
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
            QVERIFY(dialog->isVisible()); // stays open after saving
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
            QTest::mouseClick(dialog->btn2, Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        w->mniN1Click();
        QCOMPARE(childTexts(w->cxDBTreeList1->model(), node(w.window.get(), {"湖北省", "武汉市", "江夏区"})),
                 (QStringList{"纸坊街", "纸坊街"}));
        QCOMPARE(fixture.column("select pid from qy where qy = '纸坊街'"), QStringLiteral("3|3"));
        QVERIFY(w->cxDBTreeList1->isExpanded(node(w.window.get(), {"湖北省", "武汉市", "江夏区"})));
        QCOMPARE(w->focusedRegionText(), QStringLiteral("江夏区"));
    }

    void modifyingMovesTheSubtree()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        clickNode(w.window.get(), node(w.window.get(), {"湖北省", "武汉市"}));
        whenDialogOpens<TForm4>([](TForm4 *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("修改区域"));
            QCOMPARE(dialog->lbl1->text(), QStringLiteral("修改区域："));
            QCOMPARE(dialog->cbb1->currentText(), QStringLiteral("湖北省"));
            QCOMPARE(dialog->edt1->text(), QStringLiteral("武汉市"));
            QCOMPARE(dialog->edt1->selectedText(), QStringLiteral("武汉市"));
            dialog->cbb1->setEditText(QStringLiteral("孤儿区"));
            typeText(dialog->edt1, QStringLiteral("大武汉"));
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
        });
        w->mniN2Click();
        const QModelIndex moved = node(w.window.get(), {"孤儿区", "大武汉"});
        QVERIFY(moved.isValid());
        QCOMPARE(childTexts(w->cxDBTreeList1->model(), moved), (QStringList{"江夏区", "黄陂区"}));
        QCOMPARE(w->focusedRegionText(), QStringLiteral("大武汉"));
        QCOMPARE(fixture.column("select pid from qy where id = 2"), QStringLiteral("7"));
    }

    void modifyingATopLevelRegionStoresAnEmptyParent()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        clickNode(w.window.get(), node(w.window.get(), {"湖北省"}));
        whenDialogOpens<TForm4>([](TForm4 *dialog) {
            QCOMPARE(dialog->cbb1->currentText(), QString());
            dialog->edt1->setText(QStringLiteral("湖北"));
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
        });
        w->mniN2Click();
        QCOMPARE(fixture.column("select quote(pid) from qy where id = 1"), QStringLiteral("''"));
        QCOMPARE(childTexts(w->cxDBTreeList1->model(), {}).first(), QStringLiteral("湖北"));
        QCOMPARE(parentOf(node(w.window.get(), {"湖北", "武汉市"})), QStringLiteral("湖北"));
    }

    void refreshShowsChangesMadeElsewhere()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        clickNode(w.window.get(), node(w.window.get(), {"湖北省", "荆州市", "洪湖市"}));
        fixture.exec(QStringLiteral("INSERT INTO qy (qy, pid) VALUES ('监利市', 5)"));
        const QModelIndex hongHu = node(w.window.get(), {"湖北省", "荆州市", "洪湖市"});
        rightPress(w.window.get(), w->cxDBTreeList1->visualRect(hongHu).center());
        triggerMenuAction(w->pm1, w->mniN5);
        QCOMPARE(childTexts(w->cxDBTreeList1->model(), node(w.window.get(), {"湖北省", "荆州市"})),
                 (QStringList{"洪湖市", "沙市区", "监利市"}));
        QCOMPARE(w->focusedRegionText(), QStringLiteral("洪湖市"));
    }
};

TENKARO_TEST_MAIN(TestRegions)
#include "tst_regions.moc"
