/*
 * Types into the main window's search box with simulated keys and checks when a read starts and
 * what the grid and status text then show. Each test creates its fixture directory before the
 * window harness. isSearchPending() tells a search still waiting from one already begun, and
 * settle() comes before results are compared.
 */
#include "gui/main/shownlist.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {
QString searchCount(const QString &text, int rows)
{
    // Both values go in through one arg() call, so a typed text holding %2 stays as it is and is
    // not replaced by the row count.
    return QStringLiteral("当前共查到“%1” %2 处垂钓水域。 ").arg(text, QString::number(rows));
}
} // namespace

// The search box searches as the user types, a moment after the last key.
class TestSearchAsTyped : public TenkaroTest {
    Q_OBJECT
private slots:
    void searchesAMomentAfterTheLastKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QStringList>("spots");
        QTest::newRow("initials") << "lh" << "lh" << QStringList{"木兰湖"};
        QTest::newRow("blanks at either end are ignored") << "  txh " << "txh" << QStringList{"汤逊湖"};
        QTest::newRow("a blank inside counts") << "洪 湖" << "洪 湖" << QStringList{};
    }
    void searchesAMomentAfterTheLastKey()
    {
        QFETCH(QString, typed);
        QFETCH(QString, searched);
        QFETCH(QStringList, spots);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // Connected before the first key, so the count covers the reads that typing causes and
        // none signalled earlier.
        QSignalSpy reads(&w.spots()->shownSpots()->list(), &ShownList::started);
        w->searchEdit()->setFocus();
        typeText(w->searchEdit(), typed);
        // Keys faster than the pause read nothing yet.
        QVERIFY(w->isSearchPending());
        QCOMPARE(reads.count(), 0);
        QVERIFY(QTest::qWaitFor([&] { return !w->isSearchPending(); }, 5000));
        QVERIFY(w.settle());
        QCOMPARE(reads.count(), 1);
        // The bound value is the trimmed text between wildcards: "  txh " becomes %txh%. With no
        // parameters value(0) yields an empty pair, so the comparison fails instead of reading out
        // of range.
        QCOMPARE(w.spots()->shownSpots()->request().params.value(0).second, QLatin1Char('%') + searched + QLatin1Char('%'));
        QCOMPARE(gridRows(w), spots);
        QCOMPARE(w->statusText(), searchCount(searched, int(spots.size())));

        // A blank more at the end changes nothing searched for: no new read.
        QTest::keyClick(w->searchEdit(), Qt::Key_Space);
        QVERIFY(QTest::qWaitFor([&] { return !w->isSearchPending(); }, 5000));
        QVERIFY(w.settle());
        QCOMPARE(reads.count(), 1);
    }

    void enterAndTheButtonSearchAtOnce()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        w->searchEdit()->setFocus();
        typeText(w->searchEdit(), QStringLiteral("fth"));
        QVERIFY(w->isSearchPending());
        QTest::keyClick(w->searchEdit(), Qt::Key_Return);
        QVERIFY(!w->isSearchPending());
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), QStringList{"斧头湖"});

        // The letter is added to the "fth" still in the box, so the button searches for "fthx",
        // which matches no spot.
        typeText(w->searchEdit(), QStringLiteral("x"));
        QVERIFY(w->isSearchPending());
        QTest::mouseClick(w->searchButton(), Qt::LeftButton);
        QVERIFY(!w->isSearchPending());
        QVERIFY(w.settle());
        QCOMPARE(w->statusText(), searchCount(QStringLiteral("fthx"), 0));
    }

    void clearingTheBoxListsEverySpot()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        w->searchEdit()->setFocus();
        // The letter is deleted again before the wait, so what gets searched is an empty text,
        // which lists all 5 spots.
        typeText(w->searchEdit(), QStringLiteral("h"));
        QTest::keyClick(w->searchEdit(), Qt::Key_Backspace);
        QVERIFY(QTest::qWaitFor([&] { return !w->isSearchPending(); }, 5000));
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w).size(), 5);
        QCOMPARE(w->statusText(), searchCount(QString(), 5));
    }
};

TENKARO_TEST_MAIN(TestSearchAsTyped)
#include "tst_searchastyped.moc"
