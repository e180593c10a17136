// Many rows at once in the real grid: choosing them with Shift and Ctrl,
// all of them with Ctrl+A, copying them as a table with Ctrl+C and writing
// them out with 导出所选….

#include "core/import/sheetreader.h"
#include "core/import/sheetrow.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>

namespace {

// The rectangle is in the viewport's coordinates, so click sends its event to viewport() and not
// to the grid itself.
QPoint cellCentre(const MainWindowHarness &w, int row, int column = 0)
{
    return w.grid()->visualRect(w.grid()->model()->index(row, column)).center();
}

// Sends one left click to the row's first column. With no keys given it is a plain click, which
// replaces whatever was chosen before.
void click(const MainWindowHarness &w, int row, Qt::KeyboardModifiers keys = {})
{
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, keys, cellCentre(w, row));
}

// Both ends of a range belong to it: {0, 2} stands for rows 0, 1 and 2, and {4, 4} for row 4
// alone.
QList<ChosenRows::Range> chosenRanges(const MainWindowHarness &w)
{
    return w.grid()->chosenRows().ranges;
}

// Spots w1..wN under one region.
QString numberedSpots(int count)
{
    // The region goes in first, as the spots refer to it by qyid 1. The recursion tests x before
    // adding one, so with %1 = 3000 the last step goes from 2999 to 3000 and the spots are w1 to
    // w3000, each with its number as id.
    return QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);"
                          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
                          " INSERT INTO fish (id, qyid, reservoir, scale) SELECT x, 1, 'w' || x, '大' FROM c;")
        .arg(count);
}

} // namespace

// Each test builds its Fixture before the window, so that the window finds its data and is
// destroyed before the fixture. Copying and exporting are followed by settle(), and only then are
// the clipboard, the file or the status text read.
class TestManyRows : public TenkaroTest {
    Q_OBJECT
private slots:
    void rowsAreChosenWithShiftAndCtrl()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        click(w, 0);
        // Shift extends the choice from row 0, clicked just before, to row 2; Ctrl then adds row 4
        // and leaves the gap at row 3.
        click(w, 2, Qt::ShiftModifier);
        click(w, 4, Qt::ControlModifier);
        QCOMPARE(chosenRanges(w), (QList<ChosenRows::Range>{{0, 2}, {4, 4}}));
        // The row clicked last is the current spot, the one 修改 opens.
        QCOMPARE(w.currentRow(), 4);
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("孤湖"));
        // Ctrl on a chosen row takes it out again, so the range {0, 2} falls apart into {0, 0} and
        // {2, 2}.
        click(w, 1, Qt::ControlModifier);
        QCOMPARE(chosenRanges(w), (QList<ChosenRows::Range>{{0, 0}, {2, 2}, {4, 4}}));
        // A plain click chooses the one row again.
        click(w, 3);
        QCOMPARE(chosenRanges(w), (QList<ChosenRows::Range>{{3, 3}}));
    }

    // With the titles, in the grid's order of rows and of columns as the
    // user arranged them; a cell's tab or line break stays inside its cell.
    void ctrlCCopiesTheChosenRowsAsATable()
    {
        Fixture fixture(Fixture::smallDirectory()
                        + QStringLiteral("UPDATE fish SET bz = '夜钓' || char(9) || '收费' || char(10) || '周末' WHERE id = 2;"));
        MainWindowHarness w;
        QHeaderView *header = w.grid()->horizontalHeader();
        // Both numbers are visual positions. The other columns move one place to the right, while
        // the model's own column numbers stay as they were.
        header->moveSection(8, 0); // 备注 first
        click(w, 0);
        click(w, 1, Qt::ShiftModifier);
        // Text left by an earlier copy could otherwise pass for this one's.
        QGuiApplication::clipboard()->clear();
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(w.settle());
        // Rows end in \r\n, but the break inside the 备注 cell is a lone \n, so this split does not
        // cut that cell in two.
        const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0), QStringLiteral("备注\t水域名称\t钓场规模\t管理单位\t具体地址\t联系人\t联系电话\t鱼情\t加入时间"));
        QCOMPARE(lines.size(), 4); // two rows, and nothing after the last line's end
        QCOMPARE(lines.value(1).section(QLatin1Char('\t'), 0, 1), QStringLiteral("城中湖\t汤逊湖"));
        // The cell is quoted because it holds a tab and a line break. Cut at the quotes, piece 0
        // is what precedes the cell and piece 1 its whole text.
        QCOMPARE(lines.value(2).section(QLatin1Char('"'), 1, 1), QStringLiteral("夜钓\t收费\n周末"));
        QVERIFY(lines.value(2).endsWith(QLatin1Char('\t') + fixture.column("select add_time from fish where id = 2")));
        QCOMPARE(w->statusText(), QStringLiteral("已复制 2 处钓场，可以粘贴到电子表格中。"));
    }

    void withNothingSelectedTheCurrentRowIsCopied()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        // This drops the selection but keeps the current index, which the copy then falls back on.
        w.grid()->selectionModel()->clearSelection();
        w.commands()->copyRowsAction()->trigger();
        QVERIFY(w.settle());
        const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        // The title line, the one row, and the empty piece after the last \r\n.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.value(1).startsWith(QStringLiteral("洪湖\t")));
    }

    // A selection of every row is one range, however long the list.
    void ctrlAChoosesEveryRowAsOneRange()
    {
        Fixture fixture(numberedSpots(3000));
        MainWindowHarness w;
        QCOMPARE(w.grid()->model()->rowCount(), 3000);
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_A, Qt::ControlModifier);
        // The size counts ranges, not rows: 3000 rows chosen one by one would make it grow with
        // the list.
        QCOMPARE(w.grid()->selectionModel()->selection().size(), 1);
        QCOMPARE(chosenRanges(w), (QList<ChosenRows::Range>{{0, 2999}}));
        QVERIFY(w.commands()->exportChosenAction()->isEnabled());
        w.commands()->copyRowsAction()->trigger();
        QVERIFY(w.settle());
        const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        // One title line, 3000 rows and the empty piece at the end. With the titles at index 0,
        // the last spot is at index 3000.
        QCOMPARE(lines.size(), 3002);
        QVERIFY(lines.value(3000).startsWith(QStringLiteral("w3000\t")));
        QCOMPARE(w->statusText(), QStringLiteral("已复制 3000 处钓场，可以粘贴到电子表格中。"));
    }

    void theChosenRowsAreExported()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        click(w, 1);
        click(w, 3, Qt::ControlModifier);
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("所选.csv"));
        QVERIFY(withDialog<QFileDialog>([&] { w.commands()->exportChosenAction()->trigger(); },
                                        [&](QFileDialog *dialog) {
                                            QCOMPARE(dialog->windowTitle(), QStringLiteral("导出所选"));
                                            QVERIFY(dialog->selectedFiles().value(0).endsWith(
                                                QStringLiteral("钓场资源-所选.xlsx")));
                                            dialog->selectFile(path);
                                            // accept() is protected in QFileDialog but public in
                                            // QDialog. The call is virtual, so the file dialog's
                                            // own version still runs.
                                            static_cast<QDialog *>(dialog)->accept();
                                        }));
        QVERIFY(w.settle());
        QStringList names;
        readSheet(path, {}, [&](const SheetRow &row) {
            names << row.cells.value(0);
            return true;
        });
        // The expected names come from the grid itself. Row 2 lies between the two chosen rows and
        // must not be in the file.
        QCOMPARE(names, (QStringList{"水域名称", gridRows(w).value(1), gridRows(w).value(3)}));
        QCOMPARE(w->statusText(), QStringLiteral("已将所选的 2 处钓场导出到 %1").arg(QDir::toNativeSeparators(path)));
    }
};

TENKARO_TEST_MAIN(TestManyRows)
#include "tst_manyrows.moc"
