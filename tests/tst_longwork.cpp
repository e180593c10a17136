// Work that takes long: the window goes on meanwhile, shows the work in its
// progress strip and lets the user stop it, and a list read holds no lock that
// keeps other writers out.

#include "core/database/databaseerror.h"
#include "core/jobs/jobregistry.h"
#include "gui/main/shownspots.h"
#include "gui/progressstrip.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QApplication>
#include <QSignalSpy>
#include <QThread>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// A window that tells how many connections watch for its end.
class CountedWindow : public QWidget {
public:
    // receivers() is protected in QObject, so counting connections needs a subclass. The SIGNAL
    // text must keep the argument type, or it would name another signature and count nothing.
    int destroyedWatchers() const { return receivers(SIGNAL(destroyed(QObject *))); }
};

// visualRect() is in the viewport's coordinates, so a click at this point has to go to
// grid()->viewport(), not to the grid.
QPoint cellCentre(const MainWindowHarness &w, int row, int column)
{
    return w.grid()->visualRect(w.grid()->model()->index(row, column)).center();
}

} // namespace

class TestLongWork : public TenkaroTest {
    Q_OBJECT
private slots:
    void anIdleWindowLetsOthersWrite()
    {
        QString rows = QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);");
        for (int i = 1; i <= 100; ++i)
            rows += QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (1, 'w%1');").arg(i);
        Fixture fixture(rows);
        MainWindowHarness w;
        QCOMPARE(w.grid()->model()->rowCount(), 100);
        // A writer that does not wait for locks gets in at once: no list
        // keeps the file once it is read.
        fixture.exec(QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (1, 'w101')"));
        w.spots()->searchSpots(QStringLiteral("w"));
        QVERIFY(w.settle());
        QCOMPARE(w.grid()->model()->rowCount(), 101);
        QCOMPARE(gridRows(w).last(), QStringLiteral("w101"));
    }

    void aLongListShowsItWorksAndCanBeStopped_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("取消") << false;
    }
    void aLongListShowsItWorksAndCanBeStopped()
    {
        QFETCH(bool, byEscape);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // A known status text: it must still stand at the end, which shows that neither the
        // stopping nor the read's own callback wrote over it.
        w->setStatusText(QStringLiteral("之前的状态"));
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        const QStringList before = gridRows(w);
        ShownSpots *spots = w.spots()->shownSpots();
        const ListRequest listBefore = spots->request();
        // count(*) over an unending recursion yields no row at all, so the read stays busy while
        // the grid keeps the old list.
        const ListRequest endless{QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                                                 " SELECT count(*) FROM c"),
                                  {}};
        spots->show(endless, QStringLiteral("很久"), [&](int) { w->setStatusText(QStringLiteral("不该出现")); });
        ProgressStrip *strip = w->progressStrip();
        QVERIFY(strip->isBusy());
        QVERIFY(!strip->isVisible()); // a moment: nothing shows yet
        QTRY_VERIFY(strip->isVisible());
        QVERIFY(strip->text().startsWith(QStringLiteral("正在读取钓场")));
        // The window goes on meanwhile: its rows are there, a click works.
        QCOMPARE(gridRows(w), before);
        // This click makes 汤逊湖 current and so changes the status text; both are put back below so
        // that the checks after the stop have their known starting point.
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, cellCentre(w, 0, 0));
        QCOMPARE(w->statusText(), QStringLiteral("汤逊湖 城中湖"));
        w->setStatusText(QStringLiteral("之前的状态"));
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        if (byEscape)
            QTest::keyClick(w.grid(), Qt::Key_Escape);
        else
            QTest::mouseClick(strip->cancelButton(), Qt::LeftButton);
        // Checked without waiting: for the window the read is over as soon as it is stopped, even
        // if the worker needs longer.
        QVERIFY(!spots->isLoading());
        QVERIFY(!strip->isVisible());
        QVERIFY(w.settle());
        QVERIFY(MessageBox::takeShown().isEmpty()); // stopping is no error
        QCOMPARE(w->statusText(), QStringLiteral("之前的状态"));
        QVERIFY(spots->request() == listBefore); // a refresh reads the list shown again
        QCOMPARE(gridRows(w), before);
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("洪湖"));
    }

    void aStoppedListThatHadShownRowsPutsTheOldOneBack()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // 木兰湖 is not the first row, so a list put back with just its first row current would fail
        // below.
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        const QStringList before = gridRows(w);
        // Rows come at once, then the statement runs on without end.
        ShownSpots *spots = w.spots()->shownSpots();
        // UNION ALL hands out the fish rows of its first part before it enters the second, whose
        // count over an unending recursion never comes. The read thus has rows to show but no end.
        spots->show({QStringLiteral("select reservoir from fish union all select * from (WITH RECURSIVE c(x) AS"
                                    " (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c)"),
                     {}},
                    QStringLiteral("很久"));
        QTRY_VERIFY(w.grid()->model()->rowCount() == 5 && spots->isLoading()
                    && gridRows(w).first() != QStringLiteral("x"));
        QVERIFY(w->progressStrip()->isBusy());
        w->progressStrip()->cancelShown();
        // There is no settle() in between: cancelShown() must have put back the rows and the
        // current spot by the time it returns.
        QCOMPARE(gridRows(w), before);
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("木兰湖"));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void finishedWorkLeavesNothingOnTheWindow()
    {
        CountedWindow window;
        // The count before any job is the baseline; a connection left behind by each finished job
        // would raise it by 3.
        const int before = window.destroyedWatchers();
        int results = 0;
        for (int i = 0; i < 3; ++i)
            (new Job(QStringLiteral("甲"), Job::FileUse::InMemory, &window))
                ->run([i](const Job::Control &) { return i; }, [&](const int &) { ++results; });
        // The test has not returned to the event loop yet, so no result has been delivered and the
        // three jobs are still registered, however quickly their work ended.
        QCOMPARE(JobRegistry::instance().jobs().size(), 3);
        QTRY_COMPARE(results, 3);
        QVERIFY(JobRegistry::instance().jobs().isEmpty());
        // The finished jobs are children of the window and may go a little later than their
        // results, hence the wait.
        QTRY_VERIFY(window.findChildren<Job *>().isEmpty());
        QCOMPARE(window.destroyedWatchers(), before);
    }

    // Whatever the work throws reaches the owner as a failure in Chinese;
    // a library's English words go to the log only. Work that stops because
    // it was cancelled is no failure.
    void aJobEndsWithItsFailureInChinese_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("the data layer's own message") << 0 << "无法写入“a.csv”：磁盘已满。";
        QTest::newRow("out of memory") << 1 << "内存不足，操作没有完成。";
        QTest::newRow("a library's English") << 2 << "程序内部出错，操作没有完成（详情已写入日志）。";
        QTest::newRow("something not an exception") << 3 << "程序内部出错，操作没有完成（详情已写入日志）。";
        QTest::newRow("cancelled") << 4 << "";
        QTest::newRow("the owner's step throws") << 5 << "无法写入“a.csv”：磁盘已满。";
    }
    void aJobEndsWithItsFailureInChinese()
    {
        QFETCH(int, kind);
        QFETCH(QString, said);
        QObject owner;
        auto *job = new Job(QStringLiteral("甲"), Job::FileUse::Reads, &owner);
        QSignalSpy failed(job, &Job::failed);
        QSignalSpy cancelled(job, &Job::cancelled);
        bool done = false;
        if (kind == 2 || kind == 3)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed")));
        job->run(
            [kind, said](const Job::Control &) -> int {
                switch (kind) {
                case 0:
                    throw DatabaseError(said);
                case 1:
                    throw std::bad_alloc();
                case 2:
                    throw std::runtime_error("Unknown error");
                case 3:
                    throw 42;
                case 4:
                    throw StoppedOnRequest();
                default:
                    return 1;
                }
            },
            [&](int) {
                if (kind == 5)
                    throw DatabaseError(said);
                done = true;
            });
        QTRY_VERIFY(!failed.isEmpty() || !cancelled.isEmpty());
        QVERIFY(!done);
        if (said.isEmpty()) {
            QVERIFY(failed.isEmpty());
        } else {
            QCOMPARE(failed.at(0).at(0).toString(), said);
            QVERIFY(saysNoEnglish(said, QStringLiteral("a.csv")));
            QVERIFY(cancelled.isEmpty());
        }
    }

    // The owner goes while the work runs: the work is told to stop, and
    // nothing comes back.
    void aJobWhoseOwnerGoesIsCancelledAndTellsNothing()
    {
        auto owner = std::make_unique<QObject>();
        std::atomic_bool running = false;
        std::atomic_bool stopped = false;
        int heard = 0;
        auto *job = new Job(QStringLiteral("甲"), Job::FileUse::Reads, owner.get());
        QObject::connect(job, &Job::cancelled, [&] { ++heard; });
        job->run(
            [&](const Job::Control &control) {
                running = true;
                control.report(QStringLiteral("乙"));
                // Nothing breaks the work off from outside: it ends because it asks isCancelled(),
                // here about every millisecond.
                while (!control.isCancelled())
                    QThread::msleep(1);
                stopped = true;
                return 0;
            },
            [&](int) { ++heard; });
        // The owner may go only once the work has begun; work that had not started might never set
        // `stopped`.
        QTRY_VERIFY(running);
        owner.reset();
        // The registry must forget the job at once, while its work may still be in its last round.
        QVERIFY(JobRegistry::instance().jobs().isEmpty());
        // The work writes to locals of this test, so the test must not return before the work has
        // stopped.
        QTRY_VERIFY(stopped);
        QTest::qWait(50); // whatever it posted has had its chance
        QCOMPARE(heard, 0);
    }

    // What may run beside what: a job that holds the file alone runs with no
    // other job on the file; a find in memory goes beside anything.
    void theRegistrySaysWhatMayRunBesideWhat_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<int>("starting");
        QTest::addColumn<bool>("may");
        using Use = Job::FileUse;
        QTest::newRow("holding alone beside a find") << int(Use::InMemory) << int(Use::HoldsAlone) << true;
        QTest::newRow("holding alone beside a reader") << int(Use::Reads) << int(Use::HoldsAlone) << false;
        QTest::newRow("holding alone beside a writer") << int(Use::Writes) << int(Use::HoldsAlone) << false;
        QTest::newRow("reading beside a reader") << int(Use::Reads) << int(Use::Reads) << true;
        // The rule holds both ways: neither a reader nor a job that holds the file alone may join
        // the other.
        QTest::newRow("reading beside one holding alone") << int(Use::HoldsAlone) << int(Use::Reads) << false;
        QTest::newRow("a find beside one holding alone") << int(Use::HoldsAlone) << int(Use::InMemory) << true;
    }
    void theRegistrySaysWhatMayRunBesideWhat()
    {
        QFETCH(int, running);
        QFETCH(int, starting);
        QFETCH(bool, may);
        // First without any job: whatever is to be started may start, so a refusal below comes
        // from the job made next.
        QVERIFY(JobRegistry::instance().mayStart(Job::FileUse(starting)));
        QObject owner;
        // Making the job is enough to register it, no run() is needed; as a child it goes with
        // `owner` at the end.
        new Job(QStringLiteral("甲"), Job::FileUse(running), &owner);
        QCOMPARE(JobRegistry::instance().mayStart(Job::FileUse(starting)), may);
    }

    void theProgressStripShowsTheNewestWork()
    {
        QWidget window;
        ProgressStrip strip(&window, &window);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        int cancelledA = 0;
        int cancelledB = 0;
        // Work that stops elsewhere (a list read) is listed by a job of its own.
        auto a = std::make_unique<Job>(QStringLiteral("甲"), Job::FileUse::Reads, nullptr);
        a->setOnCancel([&] { ++cancelledA; });
        QVERIFY(strip.isBusy());
        QVERIFY(!strip.isVisible()); // shows only once the work lasts
        QTRY_VERIFY(strip.isVisible());
        QCOMPARE(strip.text(), QStringLiteral("甲"));
        auto b = std::make_unique<Job>(QStringLiteral("乙"), Job::FileUse::Reads, nullptr);
        b->setOnCancel([&] { ++cancelledB; });
        QCOMPARE(strip.text(), QStringLiteral("乙"));
        a->setProgress(QStringLiteral("甲 50%"), 5, 10);
        QCOMPARE(strip.text(), QStringLiteral("乙"));
        strip.cancelShown();
        QCOMPARE(cancelledB, 1);
        QCOMPARE(cancelledA, 0);
        b.reset();
        QCOMPARE(strip.text(), QStringLiteral("甲 50%"));
        QVERIFY(strip.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(cancelledA, 1);
        a.reset();
        QVERIFY(!strip.isBusy());
        QVERIFY(!strip.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(cancelledA, 1); // Esc stops nothing once nothing runs
    }
};

TENKARO_TEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
