// How lists are read and held: rows in blocks, read on the loader's own
// thread and connection, the newest list winning, no lock once a list is
// read, and the page cache the reader keeps.

#include "core/database/listloader.h"
#include "core/database/pagecache.h"
#include "core/database/rowset.h"
#include "core/database/statement.h"
#include "core/directory/directorydatabase.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/receivedlist.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// A row of `columns` cells whose texts are made from the row's number, of
// lengths that cross block boundaries (up to `maxLength` bytes).
QList<QByteArray> madeRow(int row, int columns, int maxLength)
{
    // The same row number yields the same cells each time. The tests can therefore make a row
    // again for comparison instead of holding all of them in memory.
    QList<QByteArray> cells;
    QRandomGenerator random(quint32(row) * 7919u + 1u);
    for (int c = 0; c < columns; ++c) {
        const int length = random.bounded(maxLength + 1);
        // Row number and colon come before the letters, so no cell is empty and a cell from the
        // wrong row is noticed even when the lengths agree. Row 27, column 0 is "27:" followed by
        // a run of 'b', as 27 % 26 is 1.
        cells.append(QByteArray::number(row).append(':').append(QByteArray(length, char('a' + (row + c) % 26))));
    }
    return cells;
}

// Hands over settings, not an open connection, because the loader opens its own on its own thread.
ConnectionSettings settingsOf(const Fixture &fixture)
{
    return directoryConnectionSettings(fixture.databasePath(), kTestKey);
}

// The recursion has no end condition, and count(*) gives its row only after the last input. The
// query thus neither delivers a row nor finishes, and runs until it is interrupted.
const QString kEndless = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");

} // namespace

// The loader tests share one order: build the ListLoader, attach a ReceivedList, then call load(),
// so that nothing the loader reports is missed. The receiver is declared second and so is
// destroyed first. The remaining tests exercise the row storage and the cache arithmetic directly.
class TestListLoader : public QObject {
    Q_OBJECT
private slots:
    void everyCellComesBackAcrossBlocks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("maxLength");
        // At about 26 bytes a cell, this makes some 300 bytes a row and 18 MB in all.
        QTest::newRow("many small rows over several blocks") << 60000 << 12 << 40;
        QTest::newRow("cells of 127, 128 and more bytes") << 3000 << 3 << 20000;
        // The letters alone can take 5,000,000 bytes a cell, so a single append may have to hold
        // far more than the usual block.
        QTest::newRow("a row larger than a block") << 2 << 2 << 5000000;
        QTest::newRow("one column") << 1000 << 1 << 10;
    }
    void everyCellComesBackAcrossBlocks()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, maxLength);
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names << QStringLiteral("c%1").arg(c);
        RowSet set(names);
        auto block = std::make_shared<RowBlock>(columns);
        for (int r = 0; r < rows; ++r) {
            const QList<QByteArray> cells = madeRow(r, columns, maxLength);
            // The views point into `cells`, which is gone after this round. The block has to hold
            // the bytes themselves for the comparison further down to succeed.
            block->append(QList<QByteArrayView>(cells.begin(), cells.end()));
            // Tested after the append, so a row is never divided between blocks; a block may pass
            // the bound by as much as its last row.
            if (block->byteCount() > ListLoader::kBlockBytes) {
                set.append(std::move(block));
                // The move left `block` empty, so a new one is needed before the next append.
                block = std::make_shared<RowBlock>(columns);
            }
        }
        // Brings in the rows since the last full block. If the last row happened to fill one, this
        // block has no rows, and the count must still be right.
        set.append(std::move(block));
        QCOMPARE(set.rowCount(), rows);
        for (int r = 0; r < rows; ++r) {
            const QList<QByteArray> expected = madeRow(r, columns, maxLength);
            // Calls into the test framework only when a cell differs; the largest case alone
            // compares 60000 * 12 = 720,000 cells.
            for (int c = 0; c < columns; ++c)
                if (set.cell(r, c) != expected.at(c))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2 differs").arg(r).arg(c)));
        }
        // One past the end and one before the start, for rows and for columns: a cell outside the
        // set reads as empty and is not an error.
        QVERIFY(set.cell(rows, 0).isEmpty());
        QVERIFY(set.cell(0, columns).isEmpty());
        QVERIFY(set.cell(-1, 0).isEmpty());
        QVERIFY(set.cell(0, -1).isEmpty());
    }

    void lengthsAtEveryEncodingBoundary()
    {
        // A cell's length takes one more byte at each power of 128.
        const QList<int> lengths{0, 1, 127, 128, 129, 16383, 16384, 16385, 2097152};
        RowBlock block(int(lengths.size()));
        QList<QByteArray> cells;
        for (int length : lengths)
            cells.append(QByteArray(length, 'x').append(QByteArray::number(length)));
        block.append(QList<QByteArrayView>(cells.begin(), cells.end()));
        // A row given without any cells still counts as a row, and each of its cells reads as
        // empty.
        block.append(QList<QByteArrayView>{});
        for (int c = 0; c < lengths.size(); ++c) {
            QCOMPARE(block.cell(0, c), QByteArrayView(cells.at(c)));
            QVERIFY(block.cell(1, c).isEmpty());
        }
    }

    void prefixesNeverSplitACharacter_data()
    {
        QTest::addColumn<QString>("text");
        // The bound counts UTF-16 units, as QString does, not characters or UTF-8 bytes.
        QTest::addColumn<int>("maxUnits");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("cut");
        QTest::newRow("shorter") << QStringLiteral("鲫鱼") << 5 << QStringLiteral("鲫鱼") << false;
        QTest::newRow("exactly the bound") << QStringLiteral("鲫鱼塘") << 3 << QStringLiteral("鲫鱼塘") << false;
        QTest::newRow("one past the bound") << QStringLiteral("鲫鱼塘a") << 3 << QStringLiteral("鲫鱼塘") << true;
        // The text has four units: 'a', the two halves of the fish hook, and 'b'. A bound of 2
        // falls between the halves, so the prefix steps back to 'a'; a bound of 3 ends right after
        // the pair and keeps it.
        QTest::newRow("a surrogate pair across the bound") << QStringLiteral("a🎣b") << 2 << QStringLiteral("a") << true;
        QTest::newRow("a surrogate pair up to the bound") << QStringLiteral("a🎣b") << 3 << QStringLiteral("a🎣") << true;
    }
    void prefixesNeverSplitACharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, maxUnits);
        QFETCH(QString, prefix);
        QFETCH(bool, cut);
        RowSet set({QStringLiteral("t")});
        auto block = std::make_shared<RowBlock>(1);
        // Needs a name of its own: the view in the next line only points at these bytes.
        const QByteArray utf8 = text.toUtf8();
        block->append(QList<QByteArrayView>{utf8});
        set.append(block);
        // Begins as the opposite of what is expected, so a textPrefix() that leaves the flag alone
        // fails.
        bool wasCut = !cut;
        QCOMPARE(set.textPrefix(0, 0, maxUnits, &wasCut), prefix);
        QCOMPARE(wasCut, cut);
    }

    void numbersReadAsTheEngineWritesThem()
    {
        // Integers are written out by the reader itself; every other kind of
        // value is the engine's own text.
        Fixture fixture(QStringLiteral(
            "CREATE TABLE v (x);"
            "INSERT INTO v VALUES (0), (-1), (42), (9223372036854775807), (-9223372036854775808),"
            " (2.5), (1e300), (-0.0), ('007'), (x'414243'), (NULL), ('  12 ');"));
        Session session(fixture);
        // Each value is read twice in one row, once as it is and once turned into text by the
        // engine. Column x has no declared type, so '007' stays text and is not made a number.
        const QStringList rows = session.rows(QStringLiteral("select x, cast(x as text) as engine from v"));
        QCOMPARE(rows.size(), 12);
        for (const QString &row : rows)
            QCOMPARE(row.section(u'|', 0, 0), row.section(u'|', 1, 1));
        // Checked against the literal as well, since two equal but wrong texts would pass the
        // loop. This value has no positive counterpart in 64 bits, so writing it by negating first
        // would overflow.
        QCOMPARE(rows.at(4).section(u'|', 0, 0), QStringLiteral("-9223372036854775808"));
        // The eleventh value is NULL: both halves are empty and just the separator is left.
        QCOMPARE(rows.at(10), QStringLiteral("|"));
    }

    void aListArrivesInBlocksInItsOrder()
    {
        Fixture fixture(QStringLiteral(
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 20000)"
            " INSERT INTO fish (qyid, reservoir, bz) SELECT x % 7, 'water ' || x, hex(randomblob(60)) FROM s;"));
        ListLoader loader(settingsOf(fixture));
        ReceivedList received(loader);
        // The parameter is given as "Q" while the statement says :q, so names have to match
        // without regard to case. Of the numbers 1 to 20000, those with remainder 3 are 3, 10, 17
        // and so on, 2857 rows.
        loader.load({QStringLiteral("select * from fish where qyid = :q"), {{QStringLiteral("Q"), QStringLiteral("3")}}});
        QVERIFY(loader.isLoading());
        QVERIFY(received.waitForEnd());
        QVERIFY2(received.failure.isEmpty(), qPrintable(received.failure));
        QVERIFY(!loader.isLoading());
        QCOMPARE(received.columns.first(), QStringLiteral("id"));
        // The first rows come on their own, at once; the rest in larger blocks.
        QVERIFY(received.blockRows.size() > 1);
        QCOMPARE(received.blockRows.first(), ListLoader::kFirstBlockRows);

        Session session(fixture);
        // The same rows read in one go over a second connection; the loop below compares them
        // place by place, so a lost, doubled or swapped block is found.
        const QStringList expected =
            session.rows(QStringLiteral("select id, bz from fish where qyid = 3"));
        QCOMPARE(received.finished, int(expected.size()));
        QCOMPARE(received.rows.rowCount(), int(expected.size()));
        // Looked up in capitals although the column is bz: this lookup ignores case too.
        const int bz = received.rows.columnIndex(QStringLiteral("BZ"));
        for (int r = 0; r < received.rows.rowCount(); ++r)
            QCOMPARE(received.rows.text(r, 0) + u'|' + received.rows.text(r, bz), expected.at(r));
    }

    void anEmptyListFinishesWithNoRows()
    {
        Fixture fixture;
        ListLoader loader(settingsOf(fixture));
        ReceivedList received(loader);
        loader.load({QStringLiteral("select * from fish"), {}});
        QVERIFY(received.waitForEnd());
        QCOMPARE(received.finished, 0);
        QVERIFY(received.blockRows.isEmpty());
        // The columns are reported even when no block of rows follows, so a view can still show
        // its headings.
        QCOMPARE(received.columns.size(), 12);
    }

    void theNewestListWins()
    {
        Fixture fixture(QStringLiteral("INSERT INTO qy (qy) VALUES ('a'), ('b');"));
        ListLoader loader(settingsOf(fixture));
        ReceivedList received(loader);
        loader.load({kEndless, {}});
        // Without the pause the second request could replace the first before it started, and
        // interrupting a running statement would go untested.
        QTest::qWait(50); // the endless one is under way
        loader.load({QStringLiteral("select qy from qy"), {}});
        QVERIFY(received.waitForEnd());
        QCOMPARE(received.finished, 2);
        // A list replaced by a newer one ends silently; stopped is reported for cancel(), as the
        // next test shows. The receiver hears both lists, so the two rows must come from the
        // second alone.
        QCOMPARE(received.stopped, 0);
        QCOMPARE(received.columns, QStringList{QStringLiteral("qy")});
        QCOMPARE(received.rows.text(1, 0), QStringLiteral("b"));
    }

    void stoppingSaysSoAtOnceAndTheLoaderGoesOn()
    {
        Fixture fixture(QStringLiteral("INSERT INTO qy (qy) VALUES ('a');"));
        ListLoader loader(settingsOf(fixture));
        ReceivedList received(loader);
        loader.load({kEndless, {}});
        QTest::qWait(50);
        loader.cancel();
        // No event loop runs between cancel() and this check, so the report has to be made within
        // the call.
        QCOMPARE(received.stopped, 1);
        QVERIFY(!loader.isLoading());
        // Gives late reports from the interrupted statement time to arrive, if there were any.
        QTest::qWait(100);
        QCOMPARE(received.finished, -1); // nothing more of the stopped list
        QVERIFY(received.failure.isEmpty());

        // A fresh receiver, because the first one already counts a stop and would mix the two
        // lists.
        ReceivedList next(loader);
        loader.load({QStringLiteral("select qy from qy"), {}});
        QVERIFY(next.waitForEnd());
        QCOMPARE(next.finished, 1);
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("expected");
        // The expected text is only a part of the message, so the wording around it may change.
        QTest::newRow("no such table") << "select * from nowhere" << true << "文件中没有本程序需要的表或栏目";
        QTest::newRow("no file") << "select * from qy" << false << "文件不存在";
    }
    void failuresAreReported()
    {
        QFETCH(QString, sql);
        QFETCH(bool, fileThere);
        QFETCH(QString, expected);
        Fixture fixture;
        ConnectionSettings settings = settingsOf(fixture);
        if (!fileThere)
            settings.databasePath += QStringLiteral(".absent");
        ListLoader loader(settings);
        ReceivedList received(loader);
        loader.load({sql, {}});
        QVERIFY(received.waitForEnd());
        QVERIFY2(received.failure.contains(expected), qPrintable(received.failure));
        QVERIFY(!loader.isLoading());
        // SQLite's plain open creates a file that is missing; a failed load must not leave an
        // empty one behind.
        QVERIFY(!QFileInfo::exists(QStringLiteral("fidb.db.absent")));
    }

    void noLockOutlivesAList()
    {
        QString rows = QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);");
        for (int i = 1; i <= 1000; ++i)
            rows += QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (1, 'w%1');").arg(i);
        Fixture fixture(rows);
        ListLoader loader(settingsOf(fixture));
        ReceivedList received(loader);
        loader.load({QStringLiteral("select * from fish"), {}});
        QVERIFY(received.waitForEnd());
        QCOMPARE(received.finished, 1000);
        // A writer that does not wait for locks gets in at once.
        fixture.exec(QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (1, 'w1001')"));
        ReceivedList again(loader);
        // The same loader reads once more: it let go of the lock but can go on working, and it
        // finds the new row, 1000 + 1.
        loader.load({QStringLiteral("select * from fish"), {}});
        QVERIFY(again.waitForEnd());
        QCOMPARE(again.finished, 1001);
    }

    void aChangeByAnotherConnectionIsSeenThroughTheCache()
    {
        Fixture fixture(QStringLiteral(
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 5000)"
            " INSERT INTO fish (reservoir, bz) SELECT 'water ' || x, hex(randomblob(100)) FROM s;"));
        ListLoader loader(settingsOf(fixture));
        // One request used for both loads, so the second would repeat the old rows if pages in the
        // cache were taken as current without a look at the file.
        const ListRequest list{QStringLiteral("select reservoir from fish order by id"), {}};
        ReceivedList first(loader);
        loader.load(list);
        QVERIFY(first.waitForEnd());
        // Rows count from 0, so row 4999 is id 5000.
        QCOMPARE(first.rows.text(4999, 0), QStringLiteral("water 5000"));

        // Another program (here another connection) changes the file while
        // the reader's cache holds every page of it.
        fixture.exec(QStringLiteral("update fish set reservoir = 'changed' where id in (1, 5000)"));
        ReceivedList second(loader);
        loader.load(list);
        QVERIFY(second.waitForEnd());
        QCOMPARE(second.rows.text(0, 0), QStringLiteral("changed"));
        QCOMPARE(second.rows.text(4999, 0), QStringLiteral("changed"));
        // A row that was not updated still reads as before.
        QCOMPARE(second.rows.text(1, 0), QStringLiteral("water 2"));
    }

    void pageCacheHoldsTheFileWithinTheBudget_data()
    {
        QTest::addColumn<qint64>("fileBytes");
        QTest::addColumn<qint64>("budgetBytes");
        QTest::addColumn<qint64>("expectedKiB");
        const qint64 MiB = 1 << 20;
        // One and a half times 40 KiB is 60 KiB, less than the engine takes by itself, so the
        // default stands as the lower limit.
        QTest::newRow("small file: the engine's default") << qint64(40 * 1024) << qint64(1024) * MiB
                                                          << PageCache::kEngineDefaultKiB;
        // 220 MiB * 3 / 2 = 330 MiB, well under the budget and given in KiB as 330 * 1024.
        QTest::newRow("large file: the file and a half") << 220 * MiB << qint64(1024) * MiB << 330 * 1024LL;
        // The file and a half would be 6144 MiB, so the budget of 512 MiB decides.
        QTest::newRow("larger than the budget: the budget") << qint64(4096) * MiB << qint64(512) * MiB << 512 * 1024LL;
        QTest::newRow("no budget: the default") << 220 * MiB << qint64(0) << PageCache::kEngineDefaultKiB;
    }
    void pageCacheHoldsTheFileWithinTheBudget()
    {
        QFETCH(qint64, fileBytes);
        QFETCH(qint64, budgetBytes);
        QFETCH(qint64, expectedKiB);
        QCOMPARE(PageCache::cacheKiB(fileBytes, budgetBytes), expectedKiB);
    }

    void theBudgetIsAnEighthOfMemoryUpToOneGiB_data()
    {
        QTest::addColumn<qint64>("physical");
        QTest::addColumn<qint64>("budget");
        // Widened before the shift: 64 GiB does not fit in a 32-bit int.
        const qint64 GiB = qint64(1) << 30;
        // 4 GiB / 8 is half a GiB, and 8 GiB / 8 meets the limit exactly. 64 GiB / 8 would be 8
        // GiB and is held to one.
        QTest::newRow("4 GiB") << 4 * GiB << GiB / 2;
        QTest::newRow("8 GiB") << 8 * GiB << GiB;
        QTest::newRow("64 GiB") << 64 * GiB << GiB;
        // A size of 0 means the machine's memory could not be told. It gets the full limit, since
        // a budget of 0 would mean the engine's default cache.
        QTest::newRow("unknown") << qint64(0) << GiB;
    }
    void theBudgetIsAnEighthOfMemoryUpToOneGiB()
    {
        QFETCH(qint64, physical);
        QFETCH(qint64, budget);
        QCOMPARE(PageCache::budgetForMachine(physical), budget);
    }

    void aConnectionWithABudgetSizesItsCache()
    {
        // Rows enough for a file several times the engine's default cache.
        Fixture fixture(QStringLiteral(
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 30000)"
            " INSERT INTO fish (qyid, reservoir, bz) SELECT x, 'water ' || x, hex(randomblob(100)) FROM s;"));
        // Measured once the fixture has filled the file, so it is the size the connection meets
        // when it opens.
        const qint64 fileBytes = QFileInfo(fixture.databasePath()).size();
        // Guards the test itself: with a smaller file the expected size would equal the default,
        // and a connection that ignored its budget would pass.
        QVERIFY(fileBytes / 1024 * 3 / 2 > PageCache::kEngineDefaultKiB);
        ConnectionSettings settings = settingsOf(fixture);
        // Has to be in the settings before the Connection is made from them.
        settings.pageCacheBudgetBytes = PageCache::budgetBytes();
        Connection reader(settings);
        const qint64 expected = PageCache::cacheKiB(fileBytes, PageCache::budgetBytes());
        // SQLite reads a negative cache_size as KiB and a positive one as a number of pages, hence
        // the minus sign.
        QCOMPARE(Statement(reader, QStringLiteral("PRAGMA cache_size")).firstRow({QStringLiteral("cache_size")}),
                 QStringList{QString::number(-expected)});
        // Other connections keep the engine's default.
        Session session(fixture);
        // The setting belongs to one connection and is not stored in the file, so this one still
        // reports 2000 KiB.
        QCOMPARE(session.rows(QStringLiteral("PRAGMA cache_size")), QStringList{QStringLiteral("-2000")});
    }
};

TENKARO_CORE_TEST_MAIN(TestListLoader)
#include "tst_listloader.moc"
