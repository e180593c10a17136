// The directory's file shared with other windows and programs: they read it,
// write it, hold its locks, or put another file under its name while this
// program has it open.

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/likepattern.h"
#include "core/database/listloader.h"
#include "core/database/rowblock.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorysession.h"
#include "core/directory/spotlist.h"
#include "core/transfer/directorybackup.h"
#include "support/coretest.h"
#include "support/filesizelimit.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

const QString kRegions = QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1), "
                                        "(3, '江夏区', 2), (4, '黄陂区', 2);");

// `count` spots under 江夏区, with ids 1 to count.
QString numberedSpots(int count)
{
    return kRegions
        + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO fish (id, qyid, reservoir, scale, address, yq, bz, jm) "
                         "SELECT i, 3, 'w' || i, '大', '某地', '优', hex(randomblob(40)), 'W' FROM n;")
              .arg(count);
}

ConnectionSettings settingsOf(const Fixture &fixture)
{
    return directoryConnectionSettings(fixture.databasePath(), kTestKey);
}

template <typename F>
DatabaseError errorOf(F &&f)
{
    try {
        f();
    } catch (const DatabaseError &e) {
        return e;
    }
    return DatabaseError(QStringLiteral("(no error)"));
}

// Another program that holds the file for a while: `sql` on a connection
// of its own, on a thread of its own, kept for `ms` and then rolled back.
class Holder {
public:
    Holder(const QString &path, const QString &sql, int ms)
        : m_thread([this, path, sql, ms] {
              Connection other(directoryConnectionSettings(path, kTestKey));
              other.executeScript(sql);
              m_holding = true;
              std::this_thread::sleep_for(std::chrono::milliseconds(ms));
              other.rollback();
          })
    {
    }
    ~Holder() { m_thread.join(); }
    [[nodiscard]] bool waitUntilHolding() const
    {
        return QTest::qWaitFor([this] { return m_holding.load(); }, 10000);
    }

private:
    std::atomic<bool> m_holding{false};
    std::thread m_thread;
};

// What a list loader delivered: the first column of every row, in order.
struct Collected {
    explicit Collected(ListLoader &loader)
    {
        QObject::connect(&loader, &ListLoader::rowsRead, &context,
                         [this](quint64, std::shared_ptr<const RowBlock> block, int) {
                             for (int r = 0; r < block->rowCount(); ++r)
                                 firstColumn.append(block->text(r, 0));
                         });
        QObject::connect(&loader, &ListLoader::finished, &context, [this](quint64, int) { done = true; });
        QObject::connect(&loader, &ListLoader::failed, &context,
                         [this](quint64, const DatabaseError &error) { failure = error.message(); });
    }
    [[nodiscard]] bool waitForEnd(int ms = 60000) const
    {
        return QTest::qWaitFor([this] { return done || !failure.isEmpty(); }, ms);
    }

    QObject context;
    QStringList firstColumn;
    bool done = false;
    QString failure;
};

} // namespace

class TestSharedFile : public QObject {
    Q_OBJECT

private slots:
    // ---- waiting for another program's locks

    void aSaveWaitsForAReaderThatLetsGo()
    {
        Fixture fixture(Fixture::smallDirectory());
        Holder reader(fixture.databasePath(), QStringLiteral("BEGIN; SELECT count(*) FROM fish;"), 400);
        QVERIFY(reader.waitUntilHolding());
        Connection window(settingsOf(fixture));
        DirectoryStore store(&window);
        store.insertRegion(QStringLiteral("新区"), QStringLiteral("1"));
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from qy where qy = '新区'")), QStringLiteral("1"));
    }

    void aSaveThatStillFindsTheFileInUseSaysSoAndSavesNothing()
    {
        Fixture fixture(Fixture::smallDirectory());
        Session reader(fixture);
        reader.connection.executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM fish;"));
        Connection window(settingsOf(fixture));
        DirectoryStore store(&window);
        const DatabaseError error = errorOf([&] { store.insertRegion(QStringLiteral("新区"), QStringLiteral("1")); });
        QCOMPARE(error.engineCode() & 0xff, 5); // SQLITE_BUSY
        QCOMPARE(error.message(), QStringLiteral("修改未能保存到钓场库“%1”：钓场库正被其他程序使用，等候数秒后仍未释放。"
                                                 "没有保存任何内容。")
                                      .arg(QDir::toNativeSeparators(fixture.databasePath())));
        reader.connection.rollback();
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from qy where qy = '新区'")), QStringLiteral("0"));
        QVERIFY(!window.inTransaction());
    }

    void aBackUpWaitsForAWriterThatLetsGo()
    {
        Fixture fixture(numberedSpots(50));
        Holder writer(fixture.databasePath(), QStringLiteral("BEGIN EXCLUSIVE;"), 400);
        QVERIFY(writer.waitUntilHolding());
        ConnectionSettings settings = settingsOf(fixture);
        settings.readOnly = true;
        Connection directory(settings);
        QCOMPARE(DirectoryBackup::copyTo(directory, QDir(fixture.folder()).filePath(QStringLiteral("copy.db"))), 50);
    }

    // Another program saves while a back-up is copied, a copy of several
    // steps: its write waits for the copy, which is of one moment and
    // completes; the write then goes ahead.
    void aBackUpCompletesWhileAnotherProgramSaves()
    {
        Fixture fixture(numberedSpots(5000));
        Session probe(fixture);
        const int pages = probe.rows(QStringLiteral("PRAGMA page_count")).value(0).toInt();
        QVERIFY2(pages > 2 * 256, qPrintable(QString::number(pages)));
        ConnectionSettings settings = settingsOf(fixture);
        settings.readOnly = true;
        Connection directory(settings);
        std::atomic<bool> writerWaits{false};
        std::atomic<bool> writerDone{false};
        std::atomic<bool> committed{false};
        std::thread writer;
        // Asked while the count and the copy run: the first time, another
        // program starts a save, and the back-up goes on once that save has
        // committed or waits for the file.
        directory.setStopCheck([&] {
            if (writer.joinable())
                return false;
            writer = std::thread([&] {
                try {
                    Connection other(settingsOf(fixture));
                    other.setStopCheck([&] {
                        writerWaits = true;
                        return false;
                    });
                    other.executeScript(QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (3, '另一个程序')"));
                    committed = true;
                } catch (const DatabaseError &) {
                }
                writerDone = true;
            });
            while (!writerWaits && !writerDone)
                std::this_thread::yield();
            return false;
        });
        const QString copy = QDir(fixture.folder()).filePath(QStringLiteral("copy.db"));
        int spots = -1;
        QString failure;
        try {
            spots = DirectoryBackup::copyTo(directory, copy);
        } catch (const DatabaseError &error) {
            failure = error.message();
        }
        QVERIFY(writer.joinable());
        writer.join();
        QCOMPARE(failure, QString());
        QCOMPARE(spots, 5000);
        QCOMPARE(DirectoryBackup::checkedSpotCount(copy, kTestKey), 5000);
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from fish")), QString::number(5000 + int(committed)));
    }

    void aListWaitsForAWriterThatLetsGo()
    {
        Fixture fixture(numberedSpots(10));
        Holder writer(fixture.databasePath(), QStringLiteral("BEGIN EXCLUSIVE;"), 400);
        QVERIFY(writer.waitUntilHolding());
        ListLoader loader(settingsOf(fixture));
        Collected list(loader);
        loader.load({QStringLiteral("select id from fish where id > 8"), {}});
        QVERIFY(list.waitForEnd());
        QCOMPARE(list.failure, QString());
        QCOMPARE(list.firstColumn, (QStringList{"9", "10"}));
    }

    void aListThatIsNoLongerWantedStopsWaiting()
    {
        // Waiting for another program's lock, the list's reader still hears
        // that it is no longer wanted.
        Fixture fixture(numberedSpots(10));
        Session writer(fixture);
        writer.connection.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
        ListLoader loader(settingsOf(fixture));
        Collected first(loader);
        loader.load({QStringLiteral("select id from fish"), {}});
        QTest::qWait(300); // the reader is waiting for the lock now
        QCOMPARE(first.failure, QString());
        loader.cancel();
        Collected next(loader);
        writer.connection.rollback();
        loader.load({QStringLiteral("select id from fish where id = 7"), {}});
        // Well within the wait that a reader would otherwise sit out.
        QVERIFY(QTest::qWaitFor([&] { return next.done; }, Connection::kBusyWaitMs / 2));
        QCOMPARE(next.firstColumn, QStringList{QStringLiteral("7")});
    }

    // ---- a list is one moment of the file

    void aListIsTheRowsOfOneMomentWhileOthersWrite()
    {
        const int count = 6000;
        Fixture fixture(numberedSpots(count));
        ListLoader loader(settingsOf(fixture));
        Collected list(loader);
        // Slow on purpose (each row counts the rows before it): the list is
        // still being read when the writer comes.
        loader.load({QStringLiteral("select id from fish where (select count(*) from fish f where f.id <= fish.id) > 0 "
                                    "order by id"),
                     {}});
        QVERIFY(QTest::qWaitFor([&] { return !list.firstColumn.isEmpty(); }, 30000));
        QVERIFY(!list.done);

        Session writer(fixture);
        const auto api = writer.connection.api();
        sqlite3 *db = writer.connection.handle();
        // The statement holds one read of the file from its first row to its
        // last: a writer that does not wait is refused meanwhile...
        api->busy_timeout(db, 0);
        const QString write = QStringLiteral("DELETE FROM fish WHERE id % 2 = 0; "
                                             "INSERT INTO fish (qyid, reservoir) VALUES (3, 'new');");
        QCOMPARE(errorOf([&] { writer.connection.executeScript(write); }).engineCode() & 0xff, 5); // SQLITE_BUSY
        QVERIFY(!list.done);
        // ...and one that waits writes as soon as the list has been read.
        api->busy_timeout(db, 120000);
        writer.connection.executeScript(write);
        QVERIFY(list.waitForEnd());
        QVERIFY2(list.failure.isEmpty(), qPrintable(list.failure));

        QStringList before;
        for (int id = 1; id <= count; ++id)
            before.append(QString::number(id));
        QCOMPARE(list.firstColumn, before); // every row once, none of the writer's
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from fish")), QString::number(count / 2 + 1));
    }

    // ---- a search stopped inside one long match

    void aLongMatchAsksWhetherToGoOn_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("lengthy");
        const QByteArray as(3000, 'a');
        QTest::newRow("wildcards, step by step") << "%" + as + "_b%" << as + as << false << true;
        QTest::newRow("words, a substring search") << "%" + as + "b%" << as + as << false << true;
        QTest::newRow("words that are there") << "%" + as + "%" << as + as << true << false;
        QTest::newRow("a short match") << QByteArray("%龙潭%") << QByteArray("黑龙潭水库") << true << false;
    }
    void aLongMatchAsksWhetherToGoOn()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, text);
        QFETCH(bool, matches);
        QFETCH(bool, lengthy);
        using LikePattern::Result;
        const std::string p = pattern.toStdString();
        const std::string t = text.toStdString();
        int asks = 0;
        const LikePattern::Stop goOn{[](void *asked) { return ++*static_cast<int *>(asked) < 0; }, &asks};
        const LikePattern::Stop stop{[](void *) { return true; }, nullptr};
        const Result answer = matches ? Result::Match : Result::NoMatch;
        QCOMPARE(LikePattern::match(p, t, goOn), answer);
        QCOMPARE(asks > 0, lengthy);
        QCOMPARE(LikePattern::match(p, t, stop), lengthy ? Result::Stopped : answer);
        QCOMPARE(LikePattern::Compiled(p).match(t, stop), lengthy ? Result::Stopped : answer);
        QCOMPARE(LikePattern::matches(p, t), matches);
    }

    void aSearchIsStoppedInsideOneLongMatch()
    {
        // One name of 200,000 letters against a search of 100,000: some 10^10
        // steps inside one call of LIKE, which the engine's own check between
        // steps never interrupts.
        Fixture fixture(kRegions
                        + QStringLiteral("INSERT INTO fish (qyid, reservoir, jm) VALUES "
                                         "(3, replace(hex(zeroblob(200000)), '00', 'a'), 'A');"));
        ListLoader loader(settingsOf(fixture));
        bool started = false;
        QObject context;
        connect(&loader, &ListLoader::started, &context, [&] { started = true; });
        loader.load(SpotList::search(QString(99998, u'a') + QStringLiteral("_b")));
        QVERIFY(QTest::qWaitFor([&] { return started; }, 10000));
        QTest::qWait(200); // inside the match now
        loader.cancel();
        Collected next(loader);
        loader.load({QStringLiteral("select qy from qy where id = 3"), {}});
        // The reader is free again at once, not after the match's minutes.
        QVERIFY(next.waitForEnd(20000));
        QCOMPARE(next.firstColumn, QStringList{QStringLiteral("江夏区")});
    }

    // ---- another file under the name

    void listsAreReadFromTheFileThatHasTheNameNow()
    {
        Fixture fixture(numberedSpots(3));
        ListLoader loader(settingsOf(fixture));
        Connection window(settingsOf(fixture));
        window.open();
        QVERIFY(!window.fileWasReplaced());
        {
            Collected first(loader);
            loader.load({QStringLiteral("select reservoir from fish order by id"), {}});
            QVERIFY(first.waitForEnd());
            QCOMPARE(first.firstColumn, (QStringList{"w1", "w2", "w3"}));
        }
        // Another program writes a new file and renames it over the old one.
        const QString fresh = QDir(fixture.folder()).filePath(QStringLiteral("fresh.db"));
        Fixture::writeFile(fresh, kRegions + QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (3, '新湖');"));
        QVERIFY(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(fixture.databasePath()).constData())
                == 0);
        QVERIFY(window.fileWasReplaced());
        Collected second(loader);
        loader.load({QStringLiteral("select reservoir from fish order by id"), {}});
        QVERIFY(second.waitForEnd());
        QCOMPARE(second.firstColumn, QStringList{QStringLiteral("新湖")});
        // So does the session, once told: the next statement opens the new file.
        DirectorySession session;
        session.setConnection(&window);
        QSignalSpy replaced(&session, &DirectorySession::replaced);
        QVERIFY(session.checkFile()); // not watched yet
        session.watchFile();
        QVERIFY(session.checkFile()); // noted just now
        window.open();
        QVERIFY(std::rename(QFile::encodeName(fixture.databasePath()).constData(), QFile::encodeName(fresh).constData())
                == 0);
        QVERIFY(!session.checkFile()); // gone from the name
        QCOMPARE(replaced.count(), 1);
        QVERIFY(!window.isConnected());
        QVERIFY(session.checkFile()); // once
        QCOMPARE(replaced.count(), 1);
    }

    // ---- messages name the file the user chose

    void aFailedBackUpNamesTheChosenFileNotItsTemporaryOne()
    {
        Fixture fixture(numberedSpots(2000));
        ConnectionSettings settings = settingsOf(fixture);
        settings.readOnly = true;
        Connection directory(settings);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("我的备份.db"));
        DatabaseError error(QString{});
        {
            // The copy cannot grow past 16 KiB, as on a full disk.
            FileSizeLimit limit(16384);
            error = errorOf([&] { DirectoryBackup::copyTo(directory, target); });
        }
        QCOMPARE(error.message(), QStringLiteral("无法备份到“%1”：读写磁盘时出错。没有建立备份。")
                                      .arg(QDir::toNativeSeparators(target)));
        QVERIFY(!error.detail().isEmpty()); // the engine's words, for the log
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

TENKARO_CORE_TEST_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"
