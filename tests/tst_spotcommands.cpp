/*
 * Drives the main window's search, delete, copy, menu and status line through simulated mouse and
 * key events, then checks the result in the grid, the database and the recorded message boxes. A
 * test builds its Fixture database first and the window on it second, acts, and calls settle()
 * before reading rows that a background read may still change. Answers to questions are queued
 * before the action that asks them. Tables of cases come from the methods ending in _data, which
 * Qt Test pairs by name with the test that fetches their columns.
 */
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// visualRect() answers in viewport coordinates, so the point is right only for events sent to
// grid()->viewport(), not to the grid itself.
QPoint cellCentre(const MainWindowHarness &w, int row, int column)
{
    return w.grid()->visualRect(w.grid()->model()->index(row, column)).center();
}

// A failed QVERIFY here returns from this helper alone. The calling test is marked failed but runs
// on, so later failures in it may only follow from this one.
void search(const MainWindowHarness &w, const QString &text)
{
    w->searchEdit()->setText(text);
    QTest::mouseClick(w->searchButton(), Qt::LeftButton);
    QVERIFY(w.settle());
}

QString searchCount(const QString &typed, int rows)
{
    // Both values go into one arg() call, which fills the places in a single pass. With chained
    // calls a typed "%1%2" would itself be taken for places to fill, and the case for that text
    // would fail.
    return QStringLiteral("当前共查到“%1” %2 处垂钓水域。 ").arg(typed, QString::number(rows));
}

// Row 6 has neither name nor code. LIKE on NULL is not true, so even the pattern "%%" of an empty
// search leaves it out. Row 7 has both and appears for the empty search.
const QString kExtraSpots = QStringLiteral(
    "INSERT INTO fish (id, qyid, reservoir, jm, address) VALUES (6, 3, NULL, NULL, 'x'),"
    " (7, 3, 'Lake_1', 'Lake_1', '');");

} // namespace

// The fixture is declared before the window in each test, so it is also destroyed after it and the
// database outlives the window that reads it.
class TestSpotCommands : public TenkaroTest {
    Q_OBJECT
private slots:
    void searchFindsByNameOrInitials_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("spots");
        QTest::newRow("part of a name") << "斧头" << QStringList{"斧头湖"};
        QTest::newRow("initials, capitals") << "TXH" << QStringList{"汤逊湖"};
        // LIKE ignores the case of ASCII letters, so this row must find the same spot as the
        // capitals above.
        QTest::newRow("initials, lower case") << "txh" << QStringList{"汤逊湖"};
        QTest::newRow("one initial anywhere in the code")
            << "h" << QStringList{"汤逊湖", "斧头湖", "木兰湖", "洪湖", "孤湖"};
        QTest::newRow("empty box: every spot with a name or a code")
            << "" << QStringList{"汤逊湖", "斧头湖", "木兰湖", "洪湖", "孤湖", "Lake_1"};
        // The pattern becomes %湖%湖%, which asks for 湖 twice in one value; no name or code here has
        // that.
        QTest::newRow("% is a wildcard") << "湖%湖" << QStringList{};
        // The underscore stands for exactly one character, here 兰. Taken literally it would find
        // nothing.
        QTest::newRow("_ is a wildcard") << "木_湖" << QStringList{"木兰湖"};
        QTest::newRow("SQL-looking text is only text") << "' or '1'='1" << QStringList{};
        QTest::newRow("a statement is only text") << "x'; DELETE FROM fish; --" << QStringList{};
        QTest::newRow("%1 is only text on the status line") << "%1%2" << QStringList{};
    }
    void searchFindsByNameOrInitials()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, spots);
        Fixture fixture(Fixture::smallDirectory() + kExtraSpots);
        MainWindowHarness w;
        search(w, typed);
        const ListRequest &list = w.spots()->shownSpots()->request();
        // The statement is compared character by character, the tab before the first "like"
        // included, so even a change of spacing in it fails here.
        QCOMPARE(list.sql, QStringLiteral("select * from fish where reservoir\tlike :res or jm like :jm"));
        // The wildcards are part of the bound value, not of the statement. That is why typed
        // quotes and semicolons stay data while a typed % or _ still works as a wildcard.
        const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
        QCOMPARE(list.params, (SqlParams{{QStringLiteral("res"), pattern}, {QStringLiteral("jm"), pattern}}));
        QCOMPARE(gridRows(w), spots);
        QCOMPARE(w->statusText(), searchCount(typed, int(spots.size())));
        // Five spots of the small directory plus the two extra ones; a typed DELETE that ran as a
        // statement would lower this count.
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("7"));
    }

    void enterAndTheButtonGiveTheSameRows()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        w->searchEdit()->setText(QStringLiteral("lh"));
        QTest::keyClick(w->searchEdit(), Qt::Key_Return);
        QVERIFY(w.settle());
        const QStringList byEnter = gridRows(w);
        // The rows are pinned here, so that the comparison after the button's click cannot pass
        // with two equally empty lists.
        QCOMPARE(byEnter, QStringList{"木兰湖"});
        QCOMPARE(w->searchEdit()->text(), QStringLiteral("lh"));
        search(w, QStringLiteral("lh"));
        QCOMPARE(gridRows(w), byEnter);
    }

    // Runs the same click twice, first answered with Cancel, then with Ok, on a searched list, so
    // that the rerun can be told from a return to the first list.
    void deleteAsksThenDeletesAndRerunsTheList()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        search(w, QStringLiteral("湖"));
        QVERIFY(selectSpot(w, QStringLiteral("斧头湖")));
        // The answer must be waiting before the click: the question is asked and answered while
        // the click is being handled, which is why takeShown() can follow without settle().
        MessageBox::queueAnswer(MessageBox::Cancel);
        QTest::mouseClick(w.button("deleteSpotButton"), Qt::LeftButton);
        auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Confirmation);
        QCOMPARE(shown[0].text, QStringLiteral("删除后可在回收站中恢复。\r\n\r\n确定删除“斧头湖”吗？"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
        QCOMPARE(gridRows(w).size(), 5);

        MessageBox::queueAnswer(MessageBox::Ok);
        QTest::mouseClick(w.button("deleteSpotButton"), Qt::LeftButton);
        QVERIFY(w.settle());
        QCOMPARE(fixture.column("select count(*) from fish where reservoir = '斧头湖'"), QStringLiteral("0"));
        // The search ran again: same statement and parameters, the row gone.
        QCOMPARE(w.spots()->shownSpots()->request().params.value(0).second, QStringLiteral("%湖%"));
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "木兰湖", "洪湖", "孤湖"}));
        // The deleted spot was in row 1, yet row 0 is current afterwards. Ctrl+Delete behaves
        // differently and moves to a neighbouring row.
        QCOMPARE(w.currentRow(), 0);
    }

    void deleteKeyAsksFirst()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        w.grid()->setFocus();
        MessageBox::queueAnswer(MessageBox::Cancel);
        QTest::keyClick(w.grid(), Qt::Key_Delete);
        auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("删除后可在回收站中恢复。\r\n\r\n确定删除“木兰湖”吗？"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));

        MessageBox::queueAnswer(MessageBox::Ok);
        QTest::keyClick(w.grid(), Qt::Key_Delete);
        QVERIFY(w.settle());
        // One box, not two, because the earlier takeShown() emptied the record.
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(fixture.column("select group_concat(reservoir) from fish"),
                 QStringLiteral("汤逊湖,斧头湖,洪湖,孤湖"));
        // The key belongs to the grid: in the search box it edits the text.
        w->searchEdit()->setFocus();
        w->searchEdit()->setText(QStringLiteral("ab"));
        // setText() leaves the cursor at the end, where Delete has nothing to remove. From
        // position 0 it takes the "a" and leaves "b".
        w->searchEdit()->setCursorPosition(0);
        QTest::keyClick(w->searchEdit(), Qt::Key_Delete);
        QCOMPARE(w->searchEdit()->text(), QStringLiteral("b"));
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(w.settle());
    }

    void ctrlDeleteDeletesAtOnce()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // A marker text: without it the check for 准备就绪。 below could pass on a line that was there
        // before the deletion.
        w->setStatusText(QStringLiteral("unchanged"));
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(w.settle());
        // No answer was queued and no box may have been shown; this is what sets the key apart
        // from plain Delete.
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(fixture.column("select group_concat(reservoir) from fish"),
                 QStringLiteral("汤逊湖,斧头湖,洪湖,孤湖"));
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "斧头湖", "洪湖", "孤湖"}));
        // The row after the deleted one is current now.
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("洪湖"));
        // Written again for the list, as after any change.
        QCOMPARE(w->statusText(), QStringLiteral("准备就绪。"));
        // Deleting the last row makes the row before it current.
        QVERIFY(selectSpot(w, QStringLiteral("孤湖")));
        QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(w.settle());
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("洪湖"));
    }

    void otherDeleteKeysDeleteNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // The streamed type has to match the column's type exactly. Keys are therefore passed as
        // int and turned back with Qt::Key(key), and a single modifier is wrapped in
        // KeyboardModifiers, while two joined with | already have that type.
        QTest::newRow("Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Delete") << int(Qt::Key_Delete) << (Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Alt+Delete") << int(Qt::Key_Delete) << (Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Ctrl+Meta+Delete") << int(Qt::Key_Delete) << (Qt::ControlModifier | Qt::MetaModifier);
        QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    void otherDeleteKeysDeleteNothing()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key(key), modifiers);
        // Waiting first gives a deletion started by the key time to reach the database and the
        // grid, so the counts below would show it.
        QVERIFY(w.settle());
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
        QCOMPARE(gridRows(w).size(), 5);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void copyPutsTheWholeAddressOnTheClipboard_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("255 units") << QString(255, QChar(u'湖'));
        // The emoji takes two UTF-16 units, the 255th and 256th, so a cut after 255 units would
        // split it. The whole text is 254 + 2 + 40 = 296 units long.
        QTest::newRow("longer, with a character beyond the BMP at the cut")
            << QString(254, QChar(u'a')) + QStringLiteral("🎣") + QString(40, QChar(u'b'));
    }
    void copyPutsTheWholeAddressOnTheClipboard()
    {
        QFETCH(QString, address);
        // The address is pasted into the SQL text, so a new case must not contain a single quote.
        // This is the only row inserted, and the press below aims at row 0.
        Fixture fixture(QStringLiteral("INSERT INTO fish (reservoir, address) VALUES ('w', '%1');").arg(address));
        MainWindowHarness w;
        // With known text on the clipboard, copying an empty address can be told from copying
        // nothing at all.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // The menu opens on the press, with no release needed.
        QTest::mousePress(w.grid()->viewport(), Qt::RightButton, {}, cellCentre(w, 0, 0));
        QVERIFY(w.commands()->menu()->isVisible());
        QVERIFY(triggerMenuAction(w.commands()->menu(), w.commands()->copyAddressAction()));
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
    }

    void clickingARowShowsItsNameAndRemarks()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // The two clicks use different columns because the text depends on the row alone.
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, cellCentre(w, 3, 2));
        QCOMPARE(w->statusText(), QStringLiteral("洪湖 第一大湖"));
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, cellCentre(w, 4, 0));
        // 孤湖 has no remarks, and the space that separates them from the name stays.
        QCOMPARE(w->statusText(), QStringLiteral("孤湖 "));

        search(w, QStringLiteral("nothing like this"));
        // An empty list has no cell to aim at, so a fixed point in the viewport is used; the click
        // must leave the search's line alone.
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(w->statusText(), searchCount(QStringLiteral("nothing like this"), 0));
    }

    void theStatusLineIsWrittenAgainAfterEveryChange_data()
    {
        // How the list was shown (0 the first list, 1 a region, 2 a search),
        // the spot whose row was clicked, the change made to it, and the
        // status line and rows afterwards.
        QTest::addColumn<int>("listedBy");
        QTest::addColumn<QString>("spot");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("rows");
        // %1 stays open here and is filled in for each case. 江夏区 starts with two spots, so an add
        // gives 3 and a deletion 1.
        const QString jiangXia = QStringLiteral("当前共收录江夏区 %1 处垂钓水域。 ");
        QTest::newRow("region, add") << 1 << "汤逊湖" << "add" << jiangXia.arg(3) << 3;
        QTest::newRow("region, delete") << 1 << "汤逊湖" << "delete" << jiangXia.arg(1) << 1;
        QTest::newRow("region, delete at once") << 1 << "斧头湖" << "delete at once" << jiangXia.arg(1) << 1;
        // An add lists the region it went into.
        QTest::newRow("search, add") << 2 << "木兰湖" << "add" << jiangXia.arg(3) << 3;
        QTest::newRow("search, delete") << 2 << "斧头湖" << "delete" << searchCount("湖", 4) << 4;
        // All five names contain 湖. The new name 斧头水库 does not, so the rerun search drops the row
        // although the spot still exists.
        QTest::newRow("search, renamed out of it") << 2 << "斧头湖" << "rename" << searchCount("湖", 4) << 4;
        QTest::newRow("first list, add") << 0 << "洪湖" << "add" << jiangXia.arg(3) << 3;
        QTest::newRow("first list, delete") << 0 << "洪湖" << "delete" << "准备就绪。" << 4;
        QTest::newRow("first list, delete at once") << 0 << "洪湖" << "delete at once" << "准备就绪。" << 4;
    }
    // Shows a list, overwrites its status line with a spot's summary, makes the change, and then
    // expects the line of the list now on show.
    void theStatusLineIsWrittenAgainAfterEveryChange()
    {
        QFETCH(int, listedBy);
        QFETCH(QString, spot);
        QFETCH(QString, change);
        QFETCH(QString, status);
        QFETCH(int, rows);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // With 0 neither branch runs and the window keeps the list it opened with.
        if (listedBy == 1) {
            QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
            w.spots()->listSpotsOfRegion();
            QVERIFY(w.settle());
        } else if (listedBy == 2) {
            search(w, QStringLiteral("湖"));
        }
        // The clicked row's name is on the status line.
        QVERIFY(selectSpot(w, spot));
        w.spots()->showSpotSummary();
        // Proves that the list's own line is gone, so the final comparison can pass only if the
        // change wrote it again.
        QVERIFY(w->statusText().startsWith(spot));

        if (change == QLatin1String("add") || change == QLatin1String("rename")) {
            const bool adding = change == QLatin1String("add");
            const auto command = [&] {
                if (adding)
                    w.commands()->addSpot();
                else
                    w.commands()->modifySpot();
            };
            // The second function works on the editor while the command is holding it open. A
            // QVERIFY failing inside it leaves only that function.
            QVERIFY(withDialog<SpotEditor>(command, [&](SpotEditor *d) {
                if (adding)
                    d->regionBox->setEditText(QStringLiteral("江夏区"));
                // 梁子湖 also contains 湖, so after a search a mere rerun would show six rows; the
                // expected three can only be the region's list.
                d->nameEdit->setText(adding ? QStringLiteral("梁子湖") : QStringLiteral("斧头水库"));
                d->addressEdit->setText(QStringLiteral("某地"));
                QTest::mouseClick(d->saveButton, Qt::LeftButton);
                QVERIFY(!d->isVisible());
            }));
        } else if (change == QLatin1String("delete")) {
            MessageBox::queueAnswer(MessageBox::Ok);
            w.commands()->deleteSpot();
        } else {
            w.grid()->setFocus();
            QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
        }
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w).size(), rows);
        QCOMPARE(w->statusText(), status);
    }

    void aStoppedSearchLeavesTheListAndItsStatusLine()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        search(w, QStringLiteral("湖"));
        // The recursion has no end condition, so the count never returns and the read can end only
        // by being stopped.
        const ListRequest endless{QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                                                 " SELECT count(*) FROM c"),
                                  {}};
        // The callback's text must never appear: a stopped read may not report itself as finished.
        w.spots()->shownSpots()->show(endless, QStringLiteral("很久"),
                                      [&](int) { w->setStatusText(QStringLiteral("不该出现")); });
        w.spots()->shownSpots()->list().stop();
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w).size(), 5);
        QCOMPARE(w->statusText(), searchCount(QStringLiteral("湖"), 5));
        // The list back on show is the one a change reads again, with its own line.
        MessageBox::queueAnswer(MessageBox::Ok);
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        // The deletion reads the current request again. Had the endless one stayed in place, this
        // would not come back with the four remaining rows of the search.
        w.commands()->deleteSpot();
        QVERIFY(w.settle());
        QCOMPARE(w->statusText(), searchCount(QStringLiteral("湖"), 4));
    }

    void theMenuNeedsRows()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QTest::mousePress(w.grid()->viewport(), Qt::RightButton, {}, cellCentre(w, 1, 0));
        QVERIFY(w.commands()->menu()->isVisible());
        QStringList items;
        // Separators are listed as "-", so the comparison fixes the grouping of the menu as well
        // as the order of its entries.
        for (QAction *a : w.commands()->menu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"添加", "修改", "在地图上显示", "附近的钓场…", "复制", "复制所选行", "-", "删除", "-", "撤销",
                                     "重做", "回收站…", "-", "导出…", "导出所选…", "导入…", "备份数据库…", "修改密钥…", "-",
                                     "打开服务器上的钓场库…", "上传到服务器…"}));
        // The right press has made row 1 current, so the menu's commands act on the row under the
        // pointer.
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("斧头湖"));
        // Its delete is the toolbar's delete.
        MessageBox::queueAnswer(MessageBox::Cancel);
        QVERIFY(triggerMenuAction(w.commands()->menu(), w.commands()->deleteSpotAction()));
        // value(0) gives an empty entry when no box was shown, so that case fails the comparison
        // instead of reading past the end.
        QCOMPARE(MessageBox::takeShown().value(0).text,
                 QStringLiteral("删除后可在回收站中恢复。\r\n\r\n确定删除“斧头湖”吗？"));

        search(w, QStringLiteral("nothing like this"));
        QTest::mousePress(w.grid()->viewport(), Qt::RightButton, {}, QPoint(30, 10));
        QVERIFY(!w.commands()->menu()->isVisible());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc file has to be included below, after the
// class definition it relies on.
TENKARO_TEST_MAIN(TestSpotCommands)
#include "tst_spotcommands.moc"
