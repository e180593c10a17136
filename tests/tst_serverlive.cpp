// A directory on a server that several people change at once (a private
// server, started here): the change feed hears every change, gathered, and
// says when its session is lost and back; two windows on one directory see
// each other's changes, each keeping its current row, its scroll position
// and its closed nodes, and saying so in the status line.

#include "core/database/statement.h"
#include "core/directory/directorychangefeed.h"
#include "core/directory/directorysession.h"
#include "core/directory/directorystore.h"
#include "core/directory/recyclebin.h"
#include "gui/main/recyclebincommands.h"
#include "gui/main/spotcommands.h"
#include "gui/main/undohistory.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/servercommands.h"
#include "support/dialogs.h"
#include "support/harness.h"
#include "support/serverfixture.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QThread>

#include <thread>

namespace {

// Long enough that nothing on a loaded machine misses it; what the feed
// takes is measured by the benchmark, not here.
constexpr int kPatientMs = 15000;

// The small directory and `count` more spots in 江夏区 (region 3), named
// 水库0001, 水库0002, ..., so that a grid must scroll.
QString manySpots(int count)
{
    QString sql = Fixture::smallDirectory() + QStringLiteral(
        "INSERT INTO fish (id, qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time) VALUES");
    for (int i = 1; i <= count; ++i)
        sql += QStringLiteral("%1 (%2, 3, '水库%3', '小', '', '某处', '', '', '优', '', 'SK', '2020-1-1')")
                   .arg(i == 1 ? QString() : QStringLiteral(","))
                   .arg(100 + i)
                   .arg(i, 4, 10, QLatin1Char('0'));
    return sql + QStringLiteral(";\n");
}

ServerAddress addressOf(const QString &uri)
{
    return *ServerAddress::parse(uri);
}

// A window on the server's directory, opened by its command.
struct ServerWindow : MainWindowHarness {
    explicit ServerWindow(const ServerFixture &directory)
    {
        spots()->serverCommands()->openServerAt(addressOf(directory.uri()));
        if (!settle())
            qWarning("the server's lists were not read in time");
        window->resize(900, 400);
    }
};

} // namespace

class TestServerLive : public TenkaroTest {
    Q_OBJECT

    PrivateServer m_server;

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.failure())); }

    void theFeedTellsEveryChangeGatheredAndItsOwnLossAndReturn()
    {
        ServerFixture directory(m_server, Fixture::smallDirectory());
        DirectoryChangeFeed feed(directory.settings());
        QSignalSpy listening(&feed, &DirectoryChangeFeed::listening);
        QSignalSpy changed(&feed, &DirectoryChangeFeed::changed);
        QSignalSpy lost(&feed, &DirectoryChangeFeed::lost);
        QVERIFY(listening.wait(kPatientMs));
        QCOMPARE(listening.takeFirst().at(0).toBool(), false);

        // A hundred rows in one transaction: told once, as spots.
        directory.exec(QStringLiteral("UPDATE fish SET bz = bz || '。' WHERE id <= 3;"
                                      "INSERT INTO fish (qyid, reservoir) SELECT 3, '新湖' || n FROM generate_series(1, 97) n"));
        QVERIFY(changed.wait(kPatientMs));
        QTest::qWait(2 * DirectoryChangeFeed::kGatherMs);
        QCOMPARE(changed.size(), 1);
        auto changes = changed.takeFirst().at(0).value<DirectoryChanges>();
        QVERIFY(changes.spots && !changes.regions && !changes.everything);
        QCOMPARE(changes.rows, 100);
        QCOMPARE(changes.senders.size(), 1);

        // A region, and nothing for a change rolled back.
        directory.exec(QStringLiteral("BEGIN; DELETE FROM fish; ROLLBACK; UPDATE qy SET qy = '江夏' WHERE id = 3"));
        QVERIFY(changed.wait(kPatientMs));
        changes = changed.takeFirst().at(0).value<DirectoryChanges>();
        QVERIFY(changes.regions && !changes.spots);
        QCOMPARE(changes.rows, 1);

        // Its session killed by the server: said once, made again, and then
        // everything is to be read, since what came meanwhile went unheard.
        directory.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        QVERIFY(lost.wait(kPatientMs));
        QVERIFY2(lost.takeFirst().at(0).toString().contains(QStringLiteral("连接中断")), "said in Chinese");
        QVERIFY(listening.wait(kPatientMs));
        QCOMPARE(listening.takeFirst().at(0).toBool(), true);
        QVERIFY(!changed.isEmpty() || changed.wait(kPatientMs));
        QVERIFY(changed.takeFirst().at(0).value<DirectoryChanges>().everything);
        QVERIFY(lost.isEmpty());
        // And it hears changes again.
        directory.exec(QStringLiteral("DELETE FROM fish WHERE id = 5"));
        QVERIFY(changed.wait(kPatientMs));
        QVERIFY(changed.takeFirst().at(0).value<DirectoryChanges>().spots);
    }

    void aFeedOnAServerThatIsAwaySaysSoAndGoesQuickly()
    {
        ConnectionSettings nowhere;
        nowhere.server = addressOf(QStringLiteral("postgresql://nobody@127.0.0.1:1/none"));
        QElapsedTimer since;
        since.start();
        {
            DirectoryChangeFeed feed(nowhere);
            QSignalSpy lost(&feed, &DirectoryChangeFeed::lost);
            QVERIFY(lost.wait(kPatientMs));
            QVERIFY2(lost.takeFirst().at(0).toString().contains(QStringLiteral("服务器没有响应")), "said why");
        }
        QVERIFY2(since.elapsed() < kPatientMs, "a retry on its way does not hold up the feed's end");
    }

    void twoWindowsSeeEachOthersChangesKeepingTheirPlace()
    {
        ServerFixture directory(m_server, manySpots(300));
        Fixture file(Fixture::smallDirectory());
        ServerWindow a(directory);
        ServerWindow b(directory);
        QCOMPARE(gridRows(a).size(), 305);

        // A is scrolled down to a spot half-way, with a node closed.
        QVERIFY(selectSpot(a, QStringLiteral("水库0150")));
        QScrollBar *scroll = a.grid()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum() / 2);
        const int scrolled = scroll->value();
        QVERIFY(focusRegion(a, QStringLiteral("江夏区")));
        const QModelIndex jingzhou = a.tree()->regionModel()->indexForRegionId(QStringLiteral("5"));
        a.tree()->collapse(jingzhou);

        // B saves a spot in its editor; A shows the new value.
        QVERIFY(selectSpot(b, QStringLiteral("水库0150")));
        QVERIFY(withDialog<SpotEditor>([&] { b.commands()->modifySpot(); }, [&](SpotEditor *d) {
            d->addressEdit->setText(QStringLiteral("B 改的地址"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(directory.column("select address from fish where reservoir = '水库0150'"), QStringLiteral("B 改的地址"));
        QTRY_COMPARE_WITH_TIMEOUT(a.current(QStringLiteral("address")), QStringLiteral("B 改的地址"), kPatientMs);
        QVERIFY(a.settle());
        QCOMPARE(a.current(QStringLiteral("reservoir")), QStringLiteral("水库0150"));
        QCOMPARE(scroll->value(), scrolled);
        QCOMPARE(a->statusText(), QStringLiteral("服务器上的钓场库刚有 1 处改动，列表已重新读取。"));
        // B's own save is not news to B.
        QVERIFY2(!b->statusText().contains(QStringLiteral("刚有")), qPrintable(b->statusText()));

        // Another program adds a region and a spot above the current one:
        // the same spot stays current, the view where it was.
        directory.exec(QStringLiteral("INSERT INTO qy (qy, pid) VALUES ('新洲区', 2);"
                                      "INSERT INTO fish (id, qyid, reservoir) VALUES (50, 3, '又一个湖')"));
        QTRY_COMPARE_WITH_TIMEOUT(gridRows(a).size(), 306, kPatientMs);
        QTRY_VERIFY_WITH_TIMEOUT(focusRegion(a, QStringLiteral("新洲区")), kPatientMs);
        QVERIFY(a.settle());
        QVERIFY(focusRegion(a, QStringLiteral("江夏区")));
        QCOMPARE(a.current(QStringLiteral("reservoir")), QStringLiteral("水库0150"));
        QCOMPARE(scroll->value(), scrolled);
        QVERIFY2(!a.tree()->isExpanded(a.tree()->regionModel()->indexForRegionId(QStringLiteral("5"))),
                 "a node the user closed stays closed");
        QVERIFY(a.tree()->isExpanded(a.tree()->regionModel()->indexForRegionId(QStringLiteral("2"))));
        QTRY_COMPARE_WITH_TIMEOUT(gridRows(b).size(), 306, kPatientMs);

        // Another program deletes the spot B shows: B's list loses it.
        directory.exec(QStringLiteral("DELETE FROM fish WHERE reservoir = '水库0150'"));
        QTRY_COMPARE_WITH_TIMEOUT(gridRows(b).size(), 305, kPatientMs);
        QVERIFY(!gridRows(b).contains(QStringLiteral("水库0150")));
        QCOMPARE(directory.column("select count(*) from fish where reservoir = '水库0150'"), QStringLiteral("0"));
    }

    void aDeleteItsUndoAndTheBinsRestoreShowInTheOtherWindow()
    {
        ServerFixture directory(m_server, Fixture::smallDirectory());
        Fixture file(Fixture::smallDirectory());
        ServerWindow a(directory);
        ServerWindow b(directory);
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(a.spots()->recycleBin()->openBinAction()->isEnabled());
        QCOMPARE(gridRows(b).size(), 5);

        // A deletes at once: the spot goes into the server's bin, and B's list loses it.
        QVERIFY(selectSpot(a, QStringLiteral("汤逊湖")));
        QAction *deleteAtOnce = a.commands()->findChild<QAction *>(QStringLiteral("deleteAtOnceAction"));
        QVERIFY2(deleteAtOnce->isEnabled(), qPrintable(deleteAtOnce->toolTip()));
        deleteAtOnce->trigger();
        QVERIFY(a.settle());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        QCOMPARE(directory.column("select reservoir from fish_bin"), QStringLiteral("汤逊湖"));
        QTRY_COMPARE_WITH_TIMEOUT(gridRows(b).size(), 4, kPatientMs);
        QVERIFY(!gridRows(b).contains(QStringLiteral("汤逊湖")));

        // A takes it back: out of the bin under its old key, back in B's list.
        a.spots()->undoHistory()->undoAction()->trigger();
        QVERIFY(a.settle());
        QCOMPARE(directory.column("select id from fish where reservoir = '汤逊湖'"), QStringLiteral("1"));
        QCOMPARE(directory.column("select count(*) from fish_bin"), QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(gridRows(b).contains(QStringLiteral("汤逊湖")), kPatientMs);

        // Deleted again and restored from the bin by another member.
        a.spots()->undoHistory()->redoAction()->trigger();
        QVERIFY(a.settle());
        QTRY_COMPARE_WITH_TIMEOUT(gridRows(b).size(), 4, kPatientMs);
        Connection other(directory.settings());
        DirectoryStore store(&other);
        RecycleBin bin(store);
        const QString binKey = directory.column("select bin_id from fish_bin");
        QCOMPARE(bin.restore({BinItem::inBin(BinItem::Kind::Spot, binKey)}).outcome.done, 1);
        QTRY_COMPARE_WITH_TIMEOUT(gridRows(a).size(), 5, kPatientMs);
        QTRY_COMPARE_WITH_TIMEOUT(gridRows(b).size(), 5, kPatientMs);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void aSaveOverAChangeMadeMeanwhileAsksAndADeletionIsReportedAtOnce()
    {
        ServerFixture directory(m_server, Fixture::smallDirectory());
        Fixture file(Fixture::smallDirectory());
        ServerWindow a(directory);

        // Changed on the server while the editor is open: the question, and
        // 重新载入 takes the other's address in beside my remark.
        QVERIFY(selectSpot(a, QStringLiteral("汤逊湖")));
        MessageBox::queueChoice(0);
        QVERIFY(withDialog<SpotEditor>([&] { a.commands()->modifySpot(); }, [&](SpotEditor *d) {
            directory.exec(QStringLiteral("UPDATE fish SET address = '别人改的地址' WHERE id = 1"));
            d->remarksEdit->setText(QStringLiteral("我的备注"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(d->addressEdit->text(), QStringLiteral("别人改的地址"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        const QList<MessageBox::Shown> asked = MessageBox::takeShown();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.contains(QStringLiteral("别人改的地址")), qPrintable(asked[0].text));
        QCOMPARE(directory.column("select address || '/' || bz from fish where id = 1"),
                 QStringLiteral("别人改的地址/我的备注"));

        // Deleted by someone else while the editor is open: said at once,
        // and a save then writes nothing back.
        QVERIFY(a.settle());
        QVERIFY(selectSpot(a, QStringLiteral("斧头湖")));
        QVERIFY(withDialog<SpotEditor>([&] { a.commands()->modifySpot(); }, [&](SpotEditor *d) {
            directory.exec(QStringLiteral("DELETE FROM fish WHERE id = 2"));
            QList<MessageBox::Shown> told;
            QTRY_VERIFY_WITH_TIMEOUT(!(told += MessageBox::takeShown()).isEmpty(), kPatientMs);
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].text.startsWith(QStringLiteral("另一位用户刚刚删除了这处钓场")), qPrintable(told[0].text));
            d->remarksEdit->setText(QStringLiteral("还想保存"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            told = MessageBox::takeShown();
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].text.contains(QStringLiteral("已不存在")), qPrintable(told[0].text));
        }));
        QCOMPARE(directory.column("select count(*) from fish where id = 2 or bz = '还想保存'"), QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(!gridRows(a).contains(QStringLiteral("斧头湖")), kPatientMs);
    }

    void aWindowWhoseFeedWasCutOffReadsEverythingOnceBack()
    {
        ServerFixture directory(m_server, Fixture::smallDirectory());
        Fixture file(Fixture::smallDirectory());
        ServerWindow a(directory);
        QTest::qWait(DirectoryChangeFeed::kGatherMs);
        directory.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        QTRY_COMPARE_WITH_TIMEOUT(a->statusText(), QStringLiteral("与服务器的连接已恢复，列表已重新读取。"), kPatientMs);
        directory.exec(QStringLiteral("UPDATE fish SET reservoir = '改名的湖' WHERE id = 1"));
        QTRY_VERIFY_WITH_TIMEOUT(gridRows(a).contains(QStringLiteral("改名的湖")), kPatientMs);
        // The window's own session, ended with the rest, came back unseen.
        QVERIFY(selectSpot(a, QStringLiteral("改名的湖")));
        QVERIFY(withDialog<SpotEditor>([&] { a.commands()->modifySpot(); }, [&](SpotEditor *d) {
            d->addressEdit->setText(QStringLiteral("重连后保存"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        QVERIFY(a.settle());
        QCOMPARE(directory.column("select address from fish where id = 1"), QStringLiteral("重连后保存"));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // The window's session killed by the server while its save waits for a
    // lock: nothing written, said so; the next save connects again.
    void aSaveWhoseSessionIsKilledSavesNothingAndTheNextOneGoesThrough()
    {
        ServerFixture directory(m_server, Fixture::smallDirectory());
        Fixture file(Fixture::smallDirectory());
        ServerWindow a(directory);
        Connection other(directory.settings());
        other.startTransaction();
        Statement(other, QStringLiteral("select * from fish where id = 1 for update")).execute();
        // Kills the session that waits for the lock, from beside the window.
        std::thread killer([&] {
            QElapsedTimer since;
            since.start();
            while (since.elapsed() < kPatientMs) {
                if (m_server.admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_locks "
                                                  "WHERE NOT granted AND pid <> pg_backend_pid()"),
                                   directory.database())
                        .rows.value(0)
                    == QLatin1String("t"))
                    return;
                QThread::msleep(20);
            }
        });
        QVERIFY(selectSpot(a, QStringLiteral("汤逊湖")));
        QVERIFY(withDialog<SpotEditor>([&] { a.commands()->modifySpot(); }, [&](SpotEditor *d) {
            d->remarksEdit->setText(QStringLiteral("断线时的备注"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            killer.join();
            QVERIFY2(d->isVisible(), "the editor stays open with what was typed");
            const QList<MessageBox::Shown> told = MessageBox::takeShown();
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].text.contains(QStringLiteral("没有保存任何内容")), qPrintable(told[0].text));
            other.rollback();
            QCOMPARE(directory.column("select bz from fish where id = 1"), QStringLiteral("城中湖"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(directory.column("select bz from fish where id = 1"), QStringLiteral("断线时的备注"));
        QVERIFY(a.settle());
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // Last: the server itself stops, and starts again.
    void aWindowWhoseServerStopsSaysSoStaysUsableAndGoesOnWhenItIsBack()
    {
        ServerFixture directory(m_server, Fixture::smallDirectory());
        Fixture file(Fixture::smallDirectory());
        ServerWindow a(directory);
        const QStringList before = gridRows(a);
        QVERIFY(m_server.stop());
        QTRY_VERIFY_WITH_TIMEOUT(a->statusText().startsWith(QStringLiteral("与服务器的连接中断了")), kPatientMs);

        // A list: said, and the list before stays.
        QVERIFY(focusRegion(a, QStringLiteral("江夏区")));
        a.spots()->listSpotsOfRegion();
        QVERIFY(a.settle());
        QList<MessageBox::Shown> told = MessageBox::takeShown();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].text.contains(QStringLiteral("服务器上的钓场库")), qPrintable(told[0].text));
        QCOMPARE(gridRows(a), before);
        // An edit: said before any editor opens.
        QVERIFY(selectSpot(a, QStringLiteral("汤逊湖")));
        a.commands()->modifySpot();
        told = MessageBox::takeShown();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].text.contains(QStringLiteral("无法连接到服务器上的钓场库")), qPrintable(told[0].text));

        // Back: the feed listens again, the lists are read, commands work.
        QVERIFY(m_server.start());
        QTRY_COMPARE_WITH_TIMEOUT(a->statusText(), QStringLiteral("与服务器的连接已恢复，列表已重新读取。"), 3 * kPatientMs);
        a.spots()->listSpotsOfRegion();
        QVERIFY(a.settle());
        QCOMPARE(gridRows(a), (QStringList{"汤逊湖", "斧头湖"}));
        QVERIFY(selectSpot(a, QStringLiteral("汤逊湖")));
        QVERIFY(withDialog<SpotEditor>([&] { a.commands()->modifySpot(); }, [&](SpotEditor *d) {
            d->remarksEdit->setText(QStringLiteral("恢复后保存"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(directory.column("select bz from fish where id = 1"), QStringLiteral("恢复后保存"));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }
};

TENKARO_TEST_MAIN(TestServerLive)
#include "tst_serverlive.moc"
