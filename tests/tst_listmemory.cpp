// How a read list is held: the row store's blocks, values written as the
// engine writes them, and the page cache the directory's connection keeps.

#include "core/database/enginememory.h"
#include "core/database/pagecache.h"
#include "core/database/query.h"
#include "core/database/rowstore.h"
#include "support/fixture.h"
#include "support/testmain.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// A row of `columns` cells whose texts are made from the row's number, of
// lengths that cross block boundaries (up to `maxLength` bytes).
QList<QByteArray> madeRow(int row, int columns, int maxLength)
{
    QList<QByteArray> cells;
    // The seed comes from the row number alone (row 0 gives 1, row 1 gives 7920), so a second call
    // for the same row makes the same cells. The tests rely on this: they rebuild the expected row
    // while reading instead of keeping a copy.
    QRandomGenerator random(quint32(row) * 7919u + 1u);
    for (int c = 0; c < columns; ++c) {
        const int length = random.bounded(maxLength + 1);
        // The number and colon come on top of the drawn length, so no cell is empty even when the
        // length is 0. Row 27, column 1 with length 3 gives "27:ccc", as (27 + 1) % 26 is 2.
        cells.append(QByteArray::number(row).append(':').append(QByteArray(length, char('a' + (row + c) % 26))));
    }
    return cells;
}

// Hands the row over as pointers into `cells`. The callers pass temporaries, so the store must
// have taken the bytes before appendRow returns, or later reads would find freed memory.
void append(RowStore &store, const QList<QByteArray> &cells, const QList<bool> &nulls = {})
{
    std::vector<const char *> data;
    std::vector<int> sizes;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        // value(c) is false past the end of `nulls`, so the default empty list means a row without
        // nulls. A null goes over as a null pointer, while its size below stays that of the text
        // given.
        data.push_back(nulls.value(c) ? nullptr : cells.at(c).constData());
        sizes.push_back(int(cells.at(c).size()));
    }
    store.appendRow(data.data(), sizes.data());
}

} // namespace

class TestListMemory : public TenkaroTest {
    Q_OBJECT
private slots:
    void everyCellComesBackAcrossBlocks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("many small rows over several blocks") << 60000 << 12 << 40;
        QTest::newRow("rows larger than the first blocks") << 300 << 3 << 200000;
        QTest::newRow("a row larger than the largest block") << 2 << 2 << 5000000;
        QTest::newRow("one column") << 1000 << 1 << 10;
    }
    void everyCellComesBackAcrossBlocks()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, maxLength);
        RowStore store;
        store.reset(columns);
        // The store is filled completely before the first read, so a later block that disturbed
        // earlier rows would be noticed.
        for (int r = 0; r < rows; ++r)
            append(store, madeRow(r, columns, maxLength));
        QCOMPARE(store.rowCount(), rows);
        for (int r = 0; r < rows; ++r) {
            const QList<QByteArray> expected = madeRow(r, columns, maxLength);
            for (int c = 0; c < columns; ++c)
                if (store.utf8(r, c) != expected.at(c))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2 differs").arg(r).arg(c)));
        }
        // One past the last row, one past the last column and a negative row must read as empty
        // rather than reach outside the blocks.
        QVERIFY(store.utf8(rows, 0).isEmpty());
        QVERIFY(store.utf8(0, columns).isEmpty());
        QVERIFY(store.utf8(-1, 0).isEmpty());
    }

    void nullAndEmptyCellsReadAsEmpty()
    {
        RowStore store;
        store.reset(4);
        // "long text" is marked null, so the store gets a null pointer together with size 9 and
        // must go by the pointer.
        append(store, {"x", "", "long text", "z"}, {false, false, true, false});
        append(store, {"", "", "", ""});
        QCOMPARE(store.utf8(0, 0), QByteArrayView("x"));
        QVERIFY(store.utf8(0, 1).isEmpty());
        QVERIFY(store.utf8(0, 2).isEmpty());
        QCOMPARE(store.utf8(0, 3), QByteArrayView("z"));
        for (int c = 0; c < 4; ++c)
            QVERIFY(store.utf8(1, c).isEmpty());
    }

    void aListThatGoesLeavesItsMemoryToTheNext()
    {
        // The second store is built in the first's blocks once it has gone;
        // what was there before must not show through.
        const int rows = 40000;
        {
            // The inner scope ends this store's life before the second one is made, which is what
            // frees its blocks for reuse.
            RowStore first;
            first.reset(2);
            for (int r = 0; r < rows; ++r)
                append(first, {QByteArray(200, 'X'), QByteArray(100, 'Y')});
        }
        RowStore second;
        second.reset(2);
        // These cells hold digits, a colon and lower-case letters and are shorter than the first
        // store's 200 and 100 bytes, so a leftover X or Y fails the comparison.
        for (int r = 0; r < rows; ++r)
            append(second, madeRow(r, 2, 20));
        for (int r = 0; r < rows; ++r) {
            const QList<QByteArray> expected = madeRow(r, 2, 20);
            QCOMPARE(second.utf8(r, 0), QByteArrayView(expected.at(0)));
            QCOMPARE(second.utf8(r, 1), QByteArrayView(expected.at(1)));
        }
        // Moving a store moves its rows; the one moved from is empty.
        RowStore moved = std::move(second);
        QCOMPARE(moved.rowCount(), rows);
        QCOMPARE(second.rowCount(), 0);
        QVERIFY(second.utf8(0, 0).isEmpty());
        QCOMPARE(moved.utf8(rows - 1, 0), QByteArrayView(madeRow(rows - 1, 2, 20).at(0)));
        RowStore::releasePooledMemory();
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
        Query &query = session.query;
        // Both columns come from the same stored value, the second turned into text by the engine,
        // so the loop below compares the reader's spelling with the engine's.
        query.setSql(QStringLiteral("select x, cast(x as text) as engine from v"));
        query.setFetchAll(true);
        query.open();
        QCOMPARE(query.recordCount(), 12);
        for (int r = 0; r < query.recordCount(); ++r)
            QCOMPARE(query.value(r, 0), query.value(r, 1));
        // The smallest 64-bit integer has no positive counterpart, so code that writes a minus
        // sign and then negates the number would overflow on it.
        QCOMPARE(query.value(4, 0), QStringLiteral("-9223372036854775808"));
        // Row 10 is the NULL. QString() equals an empty string in this comparison, so NULL and
        // empty text are not told apart here.
        QCOMPARE(query.value(10, 0), QString());
    }

    void pageCacheHoldsTheFileWithinTheBudget_data()
    {
        QTest::addColumn<qint64>("fileBytes");
        QTest::addColumn<qint64>("budgetBytes");
        QTest::addColumn<qint64>("expectedKiB");
        const qint64 MiB = 1 << 20;
        QTest::newRow("small file: the engine's default") << qint64(40 * 1024) << qint64(1024) * MiB
                                                          << PageCache::kEngineDefaultKiB;
        // 220 MiB and a half more is 330 MiB, under the budget of 1024 MiB; the result is in KiB,
        // hence 330 * 1024.
        QTest::newRow("large file: the file and a half") << 220 * MiB << qint64(1024) * MiB << 330 * 1024LL;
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
        const qint64 GiB = qint64(1) << 30;
        QTest::newRow("4 GiB") << 4 * GiB << GiB / 2;
        QTest::newRow("8 GiB") << 8 * GiB << GiB;
        QTest::newRow("64 GiB") << 64 * GiB << GiB;
        // A memory size of 0 stands for unknown and takes the full 1 GiB; an eighth of it would
        // leave no budget at all.
        QTest::newRow("unknown") << qint64(0) << GiB;
    }
    void theBudgetIsAnEighthOfMemoryUpToOneGiB()
    {
        QFETCH(qint64, physical);
        QFETCH(qint64, budget);
        QCOMPARE(PageCache::budgetForMachine(physical), budget);
    }

    void theDirectorysConnectionSizesItsCache()
    {
        // Rows enough for a file several times the engine's default cache.
        Fixture fixture(QStringLiteral(
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 30000)"
            " INSERT INTO fish (qyid, reservoir, bz) SELECT x, 'water ' || x, hex(randomblob(100)) FROM s;"));
        const qint64 fileBytes = QFileInfo(fixture.databasePath()).size();
        // Guards the test itself: with a smaller file the cache would stay at the engine's default
        // and the check below would pass without any sizing. The bz texts alone are 30,000 times
        // 200 bytes, about 6 MB.
        QVERIFY(fileBytes / 1024 * 3 / 2 > PageCache::kEngineDefaultKiB);
        Session session(fixture);
        Query &query = session.query;
        query.setSql(QStringLiteral("PRAGMA cache_size"));
        query.open();
        const qint64 expected = PageCache::cacheKiB(fileBytes, PageCache::defaultBudgetBytes());
        // The engine reports a cache size given in KiB as a negative number; a positive one would
        // mean pages.
        QCOMPARE(query.value(0, 0), QString::number(-expected));

        // Reading every row twice gives the same rows (the second time from
        // the cache), and the cached pages live in the engine's page region.
        const qint64 regionBefore = EngineMemory::regionBytesUsed();
        query.setSql(QStringLiteral("select id, reservoir, bz from fish order by id"));
        query.setFetchAll(true);
        query.open();
        QCOMPARE(query.recordCount(), 30000);
        QVERIFY(EngineMemory::regionBytesUsed() - regionBefore > fileBytes / 2);
        const QString last = query.value(29999, 2);
        query.open();
        QCOMPARE(query.recordCount(), 30000);
        QCOMPARE(query.value(29999, 2), last);
        QCOMPARE(query.value(29999, 1), QStringLiteral("water 30000"));
    }

    void aChangeByAnotherConnectionIsSeenThroughTheCache()
    {
        Fixture fixture(QStringLiteral(
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 5000)"
            " INSERT INTO fish (reservoir, bz) SELECT 'water ' || x, hex(randomblob(100)) FROM s;"));
        Session reader(fixture);
        Query &query = reader.query;
        query.setSql(QStringLiteral("select reservoir from fish order by id"));
        query.setFetchAll(true);
        query.open();
        QCOMPARE(query.value(4999, 0), QStringLiteral("water 5000"));

        // Another program (here another connection) changes the file while
        // the reader's cache holds every page of it.
        Session writer(fixture);
        writer.query.setSql(QStringLiteral("update fish set reservoir = 'changed' where id in (1, 5000)"));
        QCOMPARE(writer.query.execute(), 2);
        writer.connection.close();

        // The reader keeps its connection, so it must notice that the file changed and drop its
        // stale pages; otherwise row 0 would still read 'water 1'.
        query.open();
        QCOMPARE(query.value(0, 0), QStringLiteral("changed"));
        QCOMPARE(query.value(4999, 0), QStringLiteral("changed"));
        QCOMPARE(query.value(1, 0), QStringLiteral("water 2"));
    }
};

TENKARO_TEST_MAIN(TestListMemory)
#include "tst_listmemory.moc"
