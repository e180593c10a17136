#include "support/testmain.h"
#include "gui/main/offlinenotice.h"
#include "gui/main/webpane.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <QSignalSpy>
#include <QWebEngineView>

// The real browser engine: each pane starts it on about:blank when first
// shown, and a page that cannot load (there is no network here) is covered by
// the pane's own notice.
class TestWebEngine : public TenkaroTest {
    Q_OBJECT
private slots:
    void initTestCase() { WebPane::setEngineEnabled(true); }
    void cleanupTestCase() { WebPane::setEngineEnabled(false); }

    void startsBlankAndLoadsWhenAsked()
    {
        WebPane pane(QStringLiteral("baitGuideBrowser"));
        QVERIFY(!pane.view());
        pane.resize(400, 300);
        pane.show();
        QVERIFY(pane.view());
        QCOMPARE(pane.view()->url(), QUrl(QStringLiteral("about:blank")));

        QSignalSpy finished(pane.view(), &QWebEngineView::loadFinished);
        pane.load(QUrl(QStringLiteral("http://127.0.0.1:9/unreachable")));
        QCOMPARE(pane.loadCount(), 1);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), false);
        QTRY_VERIFY(pane.isShowingOfflineNotice());
        QCOMPARE(pane.offlineNotice()->failedAddress(), QUrl(QStringLiteral("http://127.0.0.1:9/unreachable")));
    }

    // A name under .invalid never resolves: the engine reports the failure
    // and the pane covers it with its own page.
    void anAddressThatCannotResolveShowsTheOfflinePage()
    {
        WebPane pane(QStringLiteral("mapBrowser"));
        pane.resize(400, 300);
        pane.show();
        const QUrl address(QStringLiteral("http://tenkaro.invalid/"));
        pane.load(address);
        QTRY_VERIFY_WITH_TIMEOUT(pane.isShowingOfflineNotice(), 30000);
        QCOMPARE(pane.offlineNotice()->failedAddress(), address);
        QCOMPARE(pane.offlineNotice()->addressField()->text(), address.toDisplayString());

        // Reloading fails again and the page stays.
        pane.reloadAction()->trigger();
        QCOMPARE(pane.loadCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(pane.offlineNotice()->retryButton()->isEnabled(), 30000);
        QVERIFY(pane.isShowingOfflineNotice());

        // A page that loads takes it away.
        pane.load(QUrl(QStringLiteral("data:text/html,<p>ok</p>")));
        QVERIFY(!pane.isShowingOfflineNotice());
        QSignalSpy finished(pane.view(), &QWebEngineView::loadFinished);
        QVERIFY(finished.wait(20000));
        QVERIFY(!pane.isShowingOfflineNotice());
    }

    void keysGoBackForwardAndReload()
    {
        WebPane pane(QStringLiteral("baitGuideBrowser"));
        pane.resize(400, 300);
        pane.show();
        QVERIFY(QTest::qWaitForWindowActive(&pane));
        const QUrl first(QStringLiteral("data:text/html,<p>first</p>"));
        const QUrl second(QStringLiteral("data:text/html,<p>second</p>"));
        QSignalSpy finished(pane.view(), &QWebEngineView::loadFinished);
        for (const QUrl &page : {first, second}) {
            finished.clear();
            pane.load(page);
            QVERIFY(finished.wait(20000));
            QCOMPARE(pane.view()->url(), page);
        }
        QTest::keyClick(&pane, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(pane.view()->url(), first, 20000);
        QTest::keyClick(&pane, Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(pane.view()->url(), second, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!pane.view()->page()->isLoading(), 20000);
        QSignalSpy started(pane.view(), &QWebEngineView::loadStarted);
        QTest::keyClick(&pane, Qt::Key_F5);
        QVERIFY(started.size() > 0 || started.wait(20000));
        QCOMPARE(pane.view()->url(), second);
    }
};

TENKARO_TEST_MAIN(TestWebEngine)
#include "tst_webengine.moc"
