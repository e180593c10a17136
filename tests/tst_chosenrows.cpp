// Rows chosen in the grid, without a window: their ranges, the table text
// the clipboard gets, and the file an export of them writes.

#include "core/database/databaseerror.h"
#include "core/import/sheetreader.h"
#include "core/import/sheetrow.h"
#include "core/transfer/chosenrows.h"
#include "core/transfer/spotexport.h"
#include "core/transfer/tabtext.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/importfiles.h"

#include <QDir>

using Range = ChosenRows::Range;
// The two columns of the range test hold lists of Range, and addColumn() and QFETCH carry them
// through QVariant, so the type has to be known to the meta-type system.
Q_DECLARE_METATYPE(QList<Range>)

namespace {

// Rows as a list shows them: one block of the given columns.
RowSet rowsOf(const QStringList &columns, const QList<QStringList> &rows)
{
    auto block = std::make_shared<RowBlock>(int(columns.size()));
    for (const QStringList &row : rows) {
        QList<QByteArray> utf8;
        for (const QString &cell : row)
            utf8.append(cell.toUtf8());
        // The views point into utf8, which dies at the end of this turn of the loop, so they hold
        // good for the length of this append() call and no longer.
        block->append(QList<QByteArrayView>(utf8.begin(), utf8.end()));
    }
    RowSet set(columns);
    set.append(block);
    return set;
}

// Five spots as the first list has them, in three regions.
RowSet fiveSpots()
{
    // The remarks of rows 1 to 3 hold a tab, then quotes with a line break, then a leading "=",
    // the cells that plain tab-separated text would spoil. Row 4 has empty cells. The ids agree
    // with the fish rows of kRegions, which is where an export finds each spot's region.
    return rowsOf({"reservoir", "scale", "bz", "id"}, {{"汤逊湖", "大", "城中湖", "1"},
                                                       {"斧头湖", "中", "一\t二", "2"},
                                                       {"木兰湖", "小", "说\"好\"\n再来", "3"},
                                                       {"洪湖", "大", "=1+1", "4"},
                                                       {"孤湖", "", "", "5"}});
}

// The regions form a chain by pid, 3 under 2 under 1, so a spot with qyid 3 gets a path of three
// names. 孤湖 points at region 99, which is not in the table, and is expected to export with an
// empty region.
const QString kRegions = QStringLiteral(
    "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1), (3, '江夏区', 2);"
    "INSERT INTO fish (id, qyid, reservoir) VALUES (1, 3, '汤逊湖'), (2, 3, '斧头湖'), (3, 2, '木兰湖'),"
    " (4, 1, '洪湖'), (5, 99, '孤湖');");

} // namespace

class TestChosenRows : public QObject {
    Q_OBJECT
private slots:
    void rangesComeInOrderEachRowOnce_data()
    {
        // Both ends of a Range belong to it, and the test gives a row count of 10, so 9 is the
        // last index a result may hold.
        QTest::addColumn<QList<Range>>("given");
        QTest::addColumn<QList<Range>>("normalized");
        QTest::newRow("none") << QList<Range>{} << QList<Range>{};
        QTest::newRow("one row") << QList<Range>{{3, 3}} << QList<Range>{{3, 3}};
        QTest::newRow("out of order") << QList<Range>{{7, 8}, {1, 2}} << QList<Range>{{1, 2}, {7, 8}};
        // In order of their starts these are 1-5, 2-4 and 3-7; each begins inside what came
        // before, which leaves one range, 1-7.
        QTest::newRow("overlapping") << QList<Range>{{1, 5}, {3, 7}, {2, 4}} << QList<Range>{{1, 7}};
        // Rows 3 and 4 are neighbours with nothing between them, so 1-3 and 4-6 join although they
        // share no row.
        QTest::newRow("touching") << QList<Range>{{4, 6}, {1, 3}} << QList<Range>{{1, 6}};
        QTest::newRow("one inside another") << QList<Range>{{0, 9}, {2, 3}} << QList<Range>{{0, 9}};
        // 8-20 is cut to 8-9, while 12-14 lies wholly beyond the last row and disappears.
        QTest::newRow("past the end") << QList<Range>{{8, 20}, {12, 14}} << QList<Range>{{8, 9}};
        QTest::newRow("before the start") << QList<Range>{{-5, 1}} << QList<Range>{{0, 1}};
        // A range whose end is before its start counts as empty; its ends are not swapped.
        QTest::newRow("upside down") << QList<Range>{{5, 2}} << QList<Range>{};
        QTest::newRow("every row of a long list")
            << QList<Range>{{0, 999999}} << QList<Range>{{0, 9}}; // cut to the ten rows there are
    }
    void rangesComeInOrderEachRowOnce()
    {
        QFETCH(QList<Range>, given);
        QFETCH(QList<Range>, normalized);
        QCOMPARE(ChosenRows::normalized(given, 10), normalized);
    }

    void aMillionRowsAreOneRange()
    {
        const QList<Range> all = ChosenRows::normalized({{0, 999999}}, 1000000);
        QCOMPARE(all.size(), 1);
        // The RowSet is empty here, so the count has to come from the range's ends: 999999 - 0 +
        // 1. The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((ChosenRows{RowSet(), all}).count(), 1000000);
    }

    // Titles first, then each row in the list's order, the columns as given
    // (the grid's order); a cell with a tab or a line break stays one cell,
    // one that reads as a formula does not.
    void theTableTextPastesAsATable()
    {
        const ChosenRows chosen{fiveSpots(), {{1, 3}}};
        // No column of the set is called "connect", so its cells come out empty and each line ends
        // in a tab. The cell with quotes is wrapped in quotes and its own are doubled; "=1+1" gets
        // an apostrophe in front.
        const QString text = TabText::table(chosen, {{"备注", "bz"}, {"水域名称", "reservoir"}, {"联系人", "connect"}});
        QCOMPARE(text, QStringLiteral("备注\t水域名称\t联系人\r\n"
                                      "\"一\t二\"\t斧头湖\t\r\n"
                                      "\"说\"\"好\"\"\n再来\"\t木兰湖\t\r\n"
                                      "'=1+1\t洪湖\t\r\n"));
        const ChosenRows apart{fiveSpots(), {{0, 0}, {4, 4}}};
        QCOMPARE(TabText::table(apart, {{"水域名称", "reservoir"}, {"钓场规模", "scale"}}),
                 QStringLiteral("水域名称\t钓场规模\r\n汤逊湖\t大\r\n孤湖\t\r\n"));
    }

    void aLongTableStopsWhenAsked()
    {
        QList<QStringList> many;
        for (int i = 0; i < 25000; ++i)
            many.append({QStringLiteral("w%1").arg(i)});
        const ChosenRows chosen{rowsOf({"reservoir"}, many), {{0, 24999}}};
        qint64 asked = 0;
        // The callback returns false once 20000 rows are done, and table() must then throw instead
        // of returning part of the text. That asked ends at exactly 20000 shows a call was made at
        // that count and none after it.
        QVERIFY_THROWS_EXCEPTION(StoppedOnRequest, TabText::table(chosen, {{"水域名称", "reservoir"}}, [&](qint64 done) {
            asked = done;
            return done < 20000;
        }));
        QCOMPARE(asked, 20000);
    }

    void anExportOfChosenRowsWritesThemAlone_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("CSV") << "chosen.csv";
        QTest::newRow("Excel") << "chosen.xlsx";
    }
    void anExportOfChosenRowsWritesThemAlone()
    {
        QFETCH(QString, fileName);
        Fixture fixture(kRegions);
        Session session(fixture);
        const QString path = QDir(fixture.folder()).filePath(fileName);
        // Rows 0 and 2 to 4 make four spots; 斧头湖 at index 1 is left out, so a gap between ranges
        // is tried as well.
        const ChosenRows chosen{fiveSpots(), {{0, 0}, {2, 4}}};
        QCOMPARE(SpotExport::writeRows(session.connection, chosen, path, QStringLiteral("钓场资源")).spots, 4);
        const QList<QStringList> rows = readBack(path);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].value(0), QStringLiteral("水域名称"));
        QCOMPARE(rows[0].value(9), QStringLiteral("所属区域"));
        QStringList names, regions, remarks;
        for (const QStringList &row : rows.mid(1)) {
            names << row.value(0);
            remarks << row.value(8);
            regions << row.value(9);
        }
        QCOMPARE(names, (QStringList{"汤逊湖", "木兰湖", "洪湖", "孤湖"}));
        QCOMPARE(regions, (QStringList{"湖北省/武汉市/江夏区", "湖北省/武汉市", "湖北省", ""}));
        // As they are on show, whole.
        QCOMPARE(remarks.value(1), QStringLiteral("说\"好\"\n再来"));
    }

    void nothingChosenWritesNoFile()
    {
        Fixture fixture(kRegions);
        Session session(fixture);
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("none.csv"));
        // An empty list of ranges is an error, not an export with titles alone, and the check
        // below shows that the refusal leaves no empty file behind.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, SpotExport::writeRows(session.connection, ChosenRows{fiveSpots(), {}},
                                                                      path, QStringLiteral("钓场资源")));
        QVERIFY(!QFile::exists(path));
    }
};

TENKARO_CORE_TEST_MAIN(TestChosenRows)
#include "tst_chosenrows.moc"
