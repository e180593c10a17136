// Undo and redo in the window, for each kind of change; a step refused
// because another connection changed its row; deleting many rows at once;
// an import as one step.

#include "core/directory/recyclebin.h"
#include "gui/dialogs/importdialog.h"
#include "gui/dialogs/importreportdialog.h"
#include "gui/dialogs/regioneditor.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/undohistory.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/importfiles.h"
#include "support/testmain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Every row of both tables, as the user could tell them apart.
QString directoryRows(const Fixture &fixture)
{
    // In SQLite a null operand makes the whole concatenation null, and group_concat skips nulls,
    // so without coalesce a row with one empty column would drop out of the string unnoticed. The
    // ids are part of the text, so a row that comes back under another id counts as different.
    return fixture.column("select group_concat(id || ',' || qyid || ',' || reservoir || ',' || coalesce(scale, '') "
                          "|| ',' || coalesce(manage, '') || ',' || coalesce(bz, '') || ',' || coalesce(add_time, ''), "
                          "';') from fish")
           + QLatin1Char('/')
           + fixture.column("select group_concat(id || ',' || qy || ',' || coalesce(pid, ''), ';') from qy");
}

// Region changes land in this stack as well as spot changes, although it is reached through the
// spots part of the window.
UndoHistory *history(const MainWindowHarness &w)
{
    return w.spots()->undoHistory();
}

// Sets two fields and clicks the real button, so that the editor's own saving runs. Fields not set
// here, such as the remarks, keep what the caller or the editor put there.
void saveSpot(SpotEditor *editor, const QString &name)
{
    editor->nameEdit->setText(name);
    editor->addressEdit->setText(QStringLiteral("某地"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
}

void saveRegion(RegionEditor *editor, const QString &name)
{
    editor->nameEdit->setText(name);
    QTest::mouseClick(editor->okButton, Qt::LeftButton);
}

} // namespace

// The tests drive a real main window over a fresh small directory and read the tables through the
// fixture, so what the window says and what was stored are checked apart.
class TestUndo : public TenkaroTest {
    Q_OBJECT
private slots:
    // Qt runs the function of the same name without _data once for each row. The word in change
    // picks the branch that acts; step is the ending shared by the tooltip and both status
    // messages. A modified spot or region is called by its new name, a deleted one by the name it
    // had.
    void eachKindOfChangeIsUndoneAndRedone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("step");
        QTest::newRow("add a spot") << "add spot" << "添加钓场“梁子湖”";
        QTest::newRow("modify a spot") << "modify spot" << "修改钓场“汤逊湖新名”";
        QTest::newRow("delete a spot") << "delete spot" << "删除钓场“汤逊湖”";
        QTest::newRow("delete a spot at once") << "delete at once" << "删除钓场“汤逊湖”";
        QTest::newRow("add a region") << "add region" << "添加区域“新区”";
        QTest::newRow("modify a region") << "modify region" << "修改区域“沙市新区”";
        QTest::newRow("delete a region") << "delete region" << "删除区域“沙市区”";
    }
    void eachKindOfChangeIsUndoneAndRedone()
    {
        QFETCH(QString, change);
        QFETCH(QString, step);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QString before = directoryRows(fixture);
        // This is the spot that the modify and delete branches act on; the add and region branches
        // move the focus to a region afterwards.
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        if (change == "add spot") {
            QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
            QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); },
                                           [](SpotEditor *d) { saveSpot(d, QStringLiteral("梁子湖")); }));
        } else if (change == "modify spot") {
            QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
                d->remarksEdit->setText(QStringLiteral("改过的备注"));
                saveSpot(d, QStringLiteral("汤逊湖新名"));
            }));
        } else if (change == "delete spot") {
            // The answer has to be waiting before the command starts, since the question comes up
            // while it runs.
            MessageBox::queueAnswer(MessageBox::Ok);
            w.commands()->deleteSpot();
        } else if (change == "delete at once") {
            // Ctrl+Delete goes without a question, so no answer is queued for it.
            w.grid()->setFocus();
            QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
        } else if (change == "add region") {
            QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
            QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->addRegion(); },
                                             [](RegionEditor *d) { saveRegion(d, QStringLiteral("新区")); }));
        } else {
            // Both remaining rows act on 沙市区. A new change word without a branch of its own would
            // end up here and delete that region.
            QVERIFY(focusRegion(w, QStringLiteral("沙市区")));
            if (change == "modify region") {
                QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->modifyRegion(); },
                                                 [](RegionEditor *d) { saveRegion(d, QStringLiteral("沙市新区")); }));
            } else {
                MessageBox::queueAnswer(MessageBox::Ok);
                w.regionCommands()->deleteRegion();
            }
        }
        QVERIFY(w.settle());
        const QString after = directoryRows(fixture);
        // Without this check a command that did nothing would pass the comparison after the undo,
        // because there would be nothing to take back.
        QVERIFY(after != before);
        QCOMPARE(history(w)->stack().count(), 1);
        QCOMPARE(history(w)->undoAction()->toolTip(), QStringLiteral("撤销：") + step);

        QVERIFY(history(w)->undoAction()->isEnabled());
        history(w)->undoAction()->trigger();
        QVERIFY(w.settle());
        QCOMPARE(directoryRows(fixture), before);
        QCOMPARE(w->statusText(), QStringLiteral("已撤销：") + step);
        // Nothing of it is left in the recycle bin either.
        QCOMPARE(fixture.column("select count(*) from sqlite_master where name = 'fish_bin'") == "1"
                     ? fixture.column("select count(*) from fish_bin") + fixture.column("select count(*) from qy_bin")
                     : QStringLiteral("00"),
                 QStringLiteral("00"));

        QVERIFY(history(w)->redoAction()->isEnabled());
        history(w)->redoAction()->trigger();
        QVERIFY(w.settle());
        // The ids are compared too, so an added row must return under the id it first had.
        QCOMPARE(directoryRows(fixture), after);
        QCOMPARE(w->statusText(), QStringLiteral("已重做：") + step);
        QVERIFY(MessageBox::takeShown().size() <= 1); // the delete's question
    }

    void anUndoIsRefusedWhenAnotherWindowChangedTheRow()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // This step lies under the one that will be refused and touches a different row, so it
        // must still be undoable at the end.
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->addRegion(); },
                                         [](RegionEditor *d) { saveRegion(d, QStringLiteral("新区")); }));
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); },
                                       [](SpotEditor *d) { d->remarksEdit->setText(QStringLiteral("我的备注"));
                                                           QTest::mouseClick(d->saveButton, Qt::LeftButton); }));
        QVERIFY(w.settle());
        // Another program changes the same spot.
        Session other(fixture);
        // The window changed the remarks and this changes the phone, so no column is written
        // twice. The undo is refused all the same: the check covers columns that the step itself
        // never touched.
        Statement(other.connection, QStringLiteral("update fish set phone = '027-1' where id = 1")).execute();

        // Ctrl+Z reaches the undo action through the active window, and the editors opened above
        // were windows of their own.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("无法撤销：修改钓场“汤逊湖”。\n原因：在此之后已被其他窗口或程序修改过。\n"
                                               "这一步已从撤销列表中去掉。"));
        // Both writes survive the refusal: 我的备注 from the window, then 027-1 from the other
        // connection.
        QCOMPARE(fixture.column("select bz || phone from fish where id = 1"), QStringLiteral("我的备注027-1"));
        // Dropped, so that the step before it can be undone.
        QCOMPARE(history(w)->stack().count(), 1);
        QCOMPARE(history(w)->undoAction()->toolTip(), QStringLiteral("撤销：添加区域“新区”"));
        QTest::keyClick(w.grid(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.settle());
        QCOMPARE(fixture.column("select count(*) from qy where qy = '新区'"), QStringLiteral("0"));
        // Two steps were made, one was dropped and one undone, so nothing is left to take back.
        QVERIFY(!history(w)->undoAction()->isEnabled());
    }

    void manyRowsAreDeletedWithOneQuestionAndOneUndo()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QString before = directoryRows(fixture);
        w.grid()->setFocus();
        QVERIFY(selectSpot(w, QStringLiteral("斧头湖")));
        // The two presses extend the selection from 斧头湖 over 木兰湖 and 洪湖. That gives the 3 in the
        // question and in the step's text, and leaves two of the five spots.
        QTest::keyClick(w.grid(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(w.grid(), Qt::Key_Down, Qt::ShiftModifier);
        MessageBox::queueAnswer(MessageBox::Ok);
        QTest::keyClick(w.grid(), Qt::Key_Delete);
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("删除后可在回收站中恢复。\r\n\r\n确定删除所选的 3 处钓场吗？"));
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "孤湖"}));
        QCOMPARE(fixture.column("select group_concat(reservoir) from fish_bin"), QStringLiteral("斧头湖,木兰湖,洪湖"));
        QCOMPARE(history(w)->stack().count(), 1);
        QCOMPARE(history(w)->undoAction()->toolTip(), QStringLiteral("撤销：删除 3 处钓场"));
        // The keys go on in the grid.
        QCOMPARE(QApplication::focusWidget(), w.grid());

        QTest::keyClick(w.grid(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.settle());
        // Equal ids show that the rows were put back as they were, not entered anew; the empty bin
        // below shows that they were moved out of it, not copied.
        QCOMPARE(directoryRows(fixture), before);
        QCOMPARE(gridRows(w).size(), 5);
        QCOMPARE(fixture.column("select count(*) from fish_bin"), QStringLiteral("0"));
        QTest::keyClick(w.grid(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "孤湖"}));
        QCOMPARE(w->statusText(), QStringLiteral("已重做：删除 3 处钓场"));
    }

    void anImportIsOneStep()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        // Both rows name 新洲区, which the directory does not have, so this one import adds two spots
        // and a region.
        writeFile(path, QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,管理单位\r\n"
                                       "新湖,大,优,某路1号,湖北省/武汉市/新洲区,某局\r\n"
                                       "北湖,中,差,某路2号,湖北省/武汉市/新洲区,\r\n")
                            .toUtf8());
        MainWindowHarness w;
        const QString before = directoryRows(fixture);
        QTimer reportWatch;
        // The report is modal and would wait for a user. The timer keeps firing inside nested
        // event loops, so it can accept the report while the import command is still running;
        // other modal dialogs are left alone.
        QObject::connect(&reportWatch, &QTimer::timeout, [&] {
            if (auto *report = qobject_cast<ImportReportDialog *>(QApplication::activeModalWidget()))
                report->accept();
        });
        reportWatch.start(10);
        QVERIFY(withDialog<ImportDialog>([&] { w.commands()->importFrom(path); }, [&](ImportDialog *d) {
            // A QVERIFY that fails in here returns from the lambda, not from the test function.
            QVERIFY(QTest::qWaitFor([&] { return d->state() == ImportDialog::State::Ready; }, 20000));
            // The rows need their region created, so that choice is made, and the dialog must be
            // ready again before the button is clicked.
            d->missingRegionsBox->setCurrentIndex(d->missingRegionsBox->findData(true));
            QVERIFY(QTest::qWaitFor([&] { return d->state() == ImportDialog::State::Ready; }, 20000));
            QTest::mouseClick(d->importButton, Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return !d->isVisible(); }, 20000));
        }));
        reportWatch.stop();
        QVERIFY(w.settle());
        const QString after = directoryRows(fixture);
        // Five spots from the fixture and two from the file.
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("7"));
        QCOMPARE(history(w)->undoAction()->toolTip(), QStringLiteral("撤销：导入“spots.csv”"));

        history(w)->undoAction()->trigger();
        QVERIFY(w.settle());
        QCOMPARE(directoryRows(fixture), before);
        // The region made by the import has to go with its spots, so looking for it must fail
        // until the redo.
        QVERIFY(!focusRegion(w, QStringLiteral("新洲区")));
        history(w)->redoAction()->trigger();
        QVERIFY(w.settle());
        QCOMPARE(directoryRows(fixture), after);
        QVERIFY(focusRegion(w, QStringLiteral("新洲区")));
    }
};

TENKARO_TEST_MAIN(TestUndo)
#include "tst_undo.moc"
