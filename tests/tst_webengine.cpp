#include "support/testmain.h"
#include "gui/main/webpane.h"

#include <QSignalSpy>
#include <QWebEngineView>

// The real browser engine: each pane starts it on about:blank when first
// shown, and a page that cannot load (there is no network here) breaks nothing.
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
        QCOMPARE(pane.view()->url(), QUrl(QStringLiteral("http://127.0.0.1:9/unreachable")));
    }
};

TENKARO_TEST_MAIN(TestWebEngine)
#include "tst_webengine.moc"
