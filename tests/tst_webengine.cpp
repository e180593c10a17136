#include "support/testmain.h"
#include "gui/main/offlinenotice.h"
#include "gui/main/webenginesandbox.h"
#include "gui/main/webpane.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>

#include <unistd.h>

// The real browser engine: each pane starts it on about:blank when first
// shown, and a page that cannot load (there is no network here) is covered by
// the pane's own notice.
class TestWebEngine : public TenkaroTest {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The engine starts as the program starts it: without the test
        // runner's switch, so that run as root the pages below show only
        // when the program turns the sandbox off itself.
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        WebEngineSandbox::prepareFor(::geteuid());
        WebPane::setEngineEnabled(true);
    }
    void cleanupTestCase() { WebPane::setEngineEnabled(false); }

    // The sandbox is off for root alone; another user's own setting stays.
    void theSandboxIsOffForRootAlone_data()
    {
        QTest::addColumn<uint>("user");
        QTest::addColumn<QByteArray>("setBefore"); // empty: not set
        QTest::addColumn<QByteArray>("setAfter");
        QTest::newRow("root") << 0u << QByteArray() << QByteArray("1");
        QTest::newRow("root, whatever was set") << 0u << QByteArray("0") << QByteArray("1");
        QTest::newRow("a user") << 1000u << QByteArray() << QByteArray();
        QTest::newRow("a user who turned it off") << 1000u << QByteArray("1") << QByteArray("1");
    }
    void theSandboxIsOffForRootAlone()
    {
        QFETCH(uint, user);
        QFETCH(QByteArray, setBefore);
        QFETCH(QByteArray, setAfter);
        const QByteArray kept = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        setBefore.isEmpty() ? qunsetenv("QTWEBENGINE_DISABLE_SANDBOX")
                            : qputenv("QTWEBENGINE_DISABLE_SANDBOX", setBefore);
        WebEngineSandbox::prepareFor(uid_t(user));
        const bool isSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        const QByteArray after = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        kept.isEmpty() ? qunsetenv("QTWEBENGINE_DISABLE_SANDBOX") : qputenv("QTWEBENGINE_DISABLE_SANDBOX", kept);
        QCOMPARE(isSet, !setAfter.isEmpty());
        QCOMPARE(after, setAfter);
        QCOMPARE(WebEngineSandbox::mustBeOff(uid_t(user)), user == 0);
    }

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

    // A server on this machine that answers every request with `response`.
    // An error status with a page of the server's is shown as it is; a
    // connection closed without an answer is a failure.
    void whatCountsAsAFailure_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("notice");
        QTest::newRow("the server's own 404 page")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 22\r\n"
                          "Connection: close\r\n\r\n<h1>404 not found</h1>")
            << false;
        QTest::newRow("no answer") << QByteArray() << true;
    }
    void whatCountsAsAFailure()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, notice);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket, response] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write(response);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        WebPane pane(QStringLiteral("merchantsBrowser"));
        pane.resize(400, 300);
        pane.show();
        QSignalSpy finished(pane.view(), &QWebEngineView::loadFinished);
        pane.load(QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(server.serverPort())));
        QVERIFY(finished.wait(20000));
        QCoreApplication::processEvents();
        QCOMPARE(pane.isShowingOfflineNotice(), notice);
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
