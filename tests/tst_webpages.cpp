/*
 * Checks the web addresses the program builds and the window pages that load them: bait articles,
 * video player, map and merchants. The first test compares the builders' strings; the window tests
 * then click real tabs and rows and read from the pane behind the page which address was requested
 * last and how many loads were asked for. The tests of the offline notice need no window: they
 * report the end of a load to a pane by hand and watch the notice come, stay or go. Settings reach
 * the window through config.ini, which has to be written before the map tab is first opened.
 */
#include "core/settings/deployment.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"
#include "support/urlcatcher.h"
#include "core/text/webaddresses.h"
#include "gui/main/offlinenotice.h"
#include "gui/main/listedwebpage.h"
#include "gui/main/webpane.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrlQuery>

namespace {

// Follows the encoded place in the default map address and stays the same for any place, an empty
// one included.
const QString kMapTail =
    QStringLiteral("/@30.5184102,105.6167221,13z/data=!4m2!3m1!1s0x36ed89c48364536d:0x2a8b71897ede48ea");

// The path follows the current directory at the time of the call, and Truncate makes each call
// replace the whole settings file. The file closes on return, so the content is written out before
// the caller goes on. A short write gives false.
[[nodiscard]] bool writeConfig(const QByteArray &content)
{
    QFile file(QDir::current().filePath("config.ini"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// visualItemRect is in viewport coordinates, so the click must go to the viewport and not to the
// list itself. The row has to exist and be scrolled into view, or the click misses it.
void clickItem(QTreeWidget *list, int row)
{
    QTreeWidgetItem *item = list->topLevelItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Clicks the tab instead of calling setCurrentIndex, so the page changes the way it does for a
// user. The result tells whether the page is now the current one; a click on the tab already open
// also gives true, though no page change happens then.
[[nodiscard]] bool chooseTab(const MainWindowHarness &w, int index)
{
    QTabBar *bar = w->pages()->findChild<QTabBar *>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    return w->pages()->currentIndex() == index;
}

// The parameter after the mark shows that the text behind the place survives the replacement.
const QString kAmap = QStringLiteral("https://uri.amap.com/search?keyword={place}&src=tenkaro");

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the test of the same name. The window tests create their Fixture before the window, so
// it also outlives the window.
class TestWebPages : public TenkaroTest {
    Q_OBJECT
private slots:
    // The addresses are built while the rows are added, so the test itself only compares strings.
    // Rows for a refused template expect whatever the call without a template gives.
    void addressBuilders_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        const QString player = QLatin1String(Deployment::kPlayerHost) + "/live/NetTvPlayerP2P_new.html?mt=";
        const QString stream = QLatin1String(Deployment::kStreamHost);
        // The channel name is percent-encoded twice: 四 is E5 9B 9B in UTF-8, first %E5%9B%9B, and
        // then each % becomes %25, giving %25E5%259B%259B.
        QTest::newRow("四海钓鱼")
            << WebAddresses::videoPlayer("四海钓鱼")
            << player + "%25E5%259B%259B%25E6%25B5%25B7%25E9%2592%2593%25E9%25B1%25BC&p2p=2&p2purl=" + stream
                   + "117s14fm&h=undefined";
        QTest::newRow("快乐垂钓")
            << WebAddresses::videoPlayer("快乐垂钓")
            << player + "%25E5%25BF%25AB%25E4%25B9%2590%25E5%259E%2582%25E9%2592%2593&p2p=2&p2purl=" + stream
                   + "111s26fm&h=undefined";
        // A channel that is not known gives an empty address, not a player address with a part
        // missing.
        QTest::newRow("unknown channel") << WebAddresses::videoPlayer("钓鱼") << QString();
        // The place is taken as plain text, never as already encoded: the blank becomes %20, while
        // a typed %20 becomes %2520 because its percent sign is encoded too.
        QTest::newRow("map, place with a blank and Chinese, encoded")
            << WebAddresses::mapAddress("Wuhan 东湖 %20")
            << QLatin1String(Deployment::kMapPlacePrefix) + "Wuhan%20%E4%B8%9C%E6%B9%96%20%2520" + kMapTail;
        // Dots stay as they are; with the slashes turned into %2F, the ".." is no path segment of
        // its own and cannot climb out of the place.
        QTest::newRow("map, ?, # and ../ stay inside the place")
            << WebAddresses::mapAddress("a?b=1#c/../../x")
            << QLatin1String(Deployment::kMapPlacePrefix) + "a%3Fb%3D1%23c%2F..%2F..%2Fx" + kMapTail;
        QTest::newRow("map, empty place")
            << WebAddresses::mapAddress("") << QLatin1String(Deployment::kMapPlacePrefix) + kMapTail;
        // Here & becomes %26, = becomes %3D and # becomes %23, so the place adds no parameter and
        // starts no fragment, and src still follows it.
        QTest::newRow("map service from a template, place as one query value")
            << WebAddresses::mapAddress("东湖&x=1#y", kAmap)
            << "https://uri.amap.com/search?keyword=%E4%B8%9C%E6%B9%96%26x%3D1%23y&src=tenkaro";
        // The scheme is recognised in any case but kept as written. The slash in the place becomes
        // %2F in the path and in the query alike.
        QTest::newRow("template: every mark, in the path too, scheme in capitals")
            << WebAddresses::mapAddress("a/b", "HTTPS://map.example.cn/place/{place}?q={place}")
            << "HTTPS://map.example.cn/place/a%2Fb?q=a%2Fb";
        // Without the mark the place would be lost, so the template is dropped as a whole and the
        // default address is built.
        QTest::newRow("template without the mark: the default")
            << WebAddresses::mapAddress("洪湖", "https://uri.amap.com/search?keyword=")
            << WebAddresses::mapAddress("洪湖");
        QTest::newRow("template that is no web address: the default")
            << WebAddresses::mapAddress("洪湖", "javascript:alert('{place}')") << WebAddresses::mapAddress("洪湖");
        QTest::newRow("file template: the default")
            << WebAddresses::mapAddress("洪湖", "file:///tmp/{place}") << WebAddresses::mapAddress("洪湖");
        // A place put here would choose the server, so the mark is accepted only behind the host.
        QTest::newRow("mark in the host: the default")
            << WebAddresses::mapAddress("evil.example", "https://{place}/maps") << WebAddresses::mapAddress("evil.example");
        QTest::newRow("mark in the user part: the default")
            << WebAddresses::mapAddress("x", "https://{place}@map.example.cn/") << WebAddresses::mapAddress("x");
        // Three slashes leave the host empty, and the place would be the path.
        QTest::newRow("no host: the default")
            << WebAddresses::mapAddress("x", "https:///{place}") << WebAddresses::mapAddress("x");
        // The array counts from 0, so the sixth title has index 5.
        QTest::newRow("bait article 6") << WebAddresses::baitArticle("精品展示")
                                        << QString::fromLatin1(Deployment::kBaitArticles[5]);
        // Titles must match exactly: the trailing blank alone is enough to give an empty address.
        QTest::newRow("renamed bait item") << WebAddresses::baitArticle("鲫鱼 ") << QString();
    }
    void addressBuilders()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
        // Does not depend on the row: the default prefix must end with a slash, so that the
        // encoded place forms a path segment of its own.
        QVERIFY(QLatin1String(Deployment::kMapPlacePrefix).endsWith(QLatin1String("/maps/place/")));
    }

    void baitGuideListLoadsArticles()
    {
        Fixture fixture;
        MainWindowHarness w;
        QVERIFY(chooseTab(w, MainWindow::BaitGuideTab));
        QStringList items;
        for (int i = 0; i < w->baitGuidePage()->list()->topLevelItemCount(); ++i)
            items << w->baitGuidePage()->list()->topLevelItem(i)->text(0);
        // The order matters as much as the titles: the clicks below go by row, and row n is
        // expected to load kBaitArticles[n].
        QCOMPARE(items, (QStringList{"鲫鱼", "鲤鱼", "草鱼", "鲢鳙", "其它", "精品展示"}));

        clickItem(w->baitGuidePage()->list(), 1);
        QCOMPARE(w->baitGuidePage()->browser()->lastRequested(), QUrl(QString::fromLatin1(Deployment::kBaitArticles[1])));
        QCOMPARE(w->statusText(), QStringLiteral("当前查询：用饵之道——鲤鱼"));
        clickItem(w->baitGuidePage()->list(), 1); // again: loads again
        QCOMPARE(w->baitGuidePage()->browser()->loadCount(), 2);
        QCOMPARE(w->videoPage()->browser()->loadCount(), 0);

        // Enter on the current title opens it as a click does.
        QTreeWidget *list = w->baitGuidePage()->list();
        list->setFocus();
        // Making a row current must not load anything: the count goes from 2 to 3 by the Enter key
        // alone.
        list->setCurrentItem(list->topLevelItem(4));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(list->topLevelItem(4)->text(0), QStringLiteral("其它"));
        QCOMPARE(w->baitGuidePage()->browser()->lastRequested(), QUrl(QString::fromLatin1(Deployment::kBaitArticles[4])));
        QCOMPARE(w->baitGuidePage()->browser()->loadCount(), 3);
        QCOMPARE(w->statusText(), QStringLiteral("当前查询：用饵之道——其它"));
        // The keypad's Enter is another key code than Return, so it is tried separately; the count
        // goes from 3 to 4.
        QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(w->baitGuidePage()->browser()->loadCount(), 4);

        // The titles cannot be renamed: neither F2 nor a slow second click
        // on the current title opens an editor.
        QTest::keyClick(list, Qt::Key_F2);
        // An item editor would be a line edit placed inside the viewport.
        QVERIFY(!list->viewport()->findChild<QLineEdit *>());
        const QPoint centre = list->visualItemRect(list->topLevelItem(4)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        // Waiting longer than the double-click interval keeps the two clicks from counting as one
        // double click, and gives an editor that opens with a delay the time to appear.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QVERIFY(!list->viewport()->findChild<QLineEdit *>());
        QVERIFY(!list->isPersistentEditorOpen(list->topLevelItem(4)));
        QCOMPARE(list->topLevelItem(4)->text(0), QStringLiteral("其它"));
        QCOMPARE(list->accessibleName(), QStringLiteral("用饵之道"));

        // Nothing selected: a click below the items does nothing.
        w->baitGuidePage()->list()->clearSelection();
        w->setStatusText("kept");
        // Read here and not assumed to be 4, since the slow clicks above also hit an item.
        const int loads = w->baitGuidePage()->browser()->loadCount();
        // Five pixels above the lower edge, which is free only while the list is taller than its
        // six rows.
        QTest::mouseClick(w->baitGuidePage()->list()->viewport(), Qt::LeftButton, {}, QPoint(10, w->baitGuidePage()->list()->viewport()->height() - 5));
        QCOMPARE(w->statusText(), QStringLiteral("kept"));
        QCOMPARE(w->baitGuidePage()->browser()->loadCount(), loads);
    }

    void videoListLoadsThePlayer()
    {
        Fixture fixture;
        MainWindowHarness w;
        QVERIFY(chooseTab(w, MainWindow::VideoTab));
        // A marker text: unlike the bait guide, choosing a channel leaves the status line alone.
        w->setStatusText("kept");
        clickItem(w->videoPage()->list(), 1);
        QCOMPARE(w->videoPage()->browser()->lastRequested(), QUrl(WebAddresses::videoPlayer("快乐垂钓")));
        clickItem(w->videoPage()->list(), 0);
        QCOMPARE(w->videoPage()->browser()->lastRequested(), QUrl(WebAddresses::videoPlayer("四海钓鱼")));
        QCOMPARE(w->videoPage()->browser()->loadCount(), 2);
        QCOMPARE(w->statusText(), QStringLiteral("kept"));
    }

    void mapLoadsOncePerRun()
    {
        Fixture fixture;
        QVERIFY(writeConfig("[setting]\nplace=武汉 东湖\n"));
        MainWindowHarness w;
        // Creating the window loads no map; the first visit to the tab does.
        QCOMPARE(w->mapBrowser()->loadCount(), 0);
        QVERIFY(chooseTab(w, MainWindow::MapTab));
        QCOMPARE(w->mapBrowser()->lastRequested(), QUrl(WebAddresses::mapAddress("武汉 东湖")));
        // The place changes while the window is open. Going to another tab and back makes the
        // second visit a real page change, yet the count stays 1 and the old place stays.
        QVERIFY(writeConfig("[setting]\nplace=洪湖\n"));
        QVERIFY(chooseTab(w, MainWindow::SpotsTab));
        QVERIFY(chooseTab(w, MainWindow::MapTab));
        QCOMPARE(w->mapBrowser()->loadCount(), 1);
        QCOMPARE(w->mapBrowser()->lastRequested(), QUrl(WebAddresses::mapAddress("武汉 东湖")));
    }

    void mapOpensTheConfiguredService()
    {
        Fixture fixture;
        QVERIFY(writeConfig("[setting]\nplace=武汉 东湖\nMapAddress = \"" + kAmap.toUtf8() + "\"\n"));
        MainWindowHarness w;
        QVERIFY(chooseTab(w, MainWindow::MapTab));
        const QUrl opened = w->mapBrowser()->lastRequested();
        QCOMPARE(opened, QUrl(WebAddresses::mapAddress("武汉 东湖", kAmap)));
        // The comparison above would also hold if mapAddress refused the template and gave the
        // default on both sides; the host rules that out.
        QCOMPARE(opened.host(), QStringLiteral("uri.amap.com"));
        QCOMPARE(QUrlQuery(opened).queryItemValue("keyword", QUrl::FullyDecoded), QStringLiteral("武汉 东湖"));
    }

    void mapWithoutSettingsOpensWithAnEmptyPlace()
    {
        Fixture fixture;
        MainWindowHarness w;
        QVERIFY(chooseTab(w, MainWindow::MapTab));
        QCOMPARE(w->mapBrowser()->lastRequested(), QUrl(WebAddresses::mapAddress(QString())));
        // Missing settings are a normal start, so no message box may appear.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void merchantsPageLoadsOnEveryVisit()
    {
        Fixture fixture;
        MainWindowHarness w;
        QVERIFY(chooseTab(w, MainWindow::MerchantsTab));
        QVERIFY(chooseTab(w, MainWindow::BaitGuideTab));
        QVERIFY(chooseTab(w, MainWindow::MerchantsTab));
        // Two visits give two loads, where the map keeps its first one.
        QCOMPARE(w->merchantsBrowser()->loadCount(), 2);
        QCOMPARE(w->merchantsBrowser()->lastRequested(), QUrl(QString::fromLatin1(Deployment::kMerchantsArticle)));
        QCOMPARE(w->mapBrowser()->loadCount(), 0);
        // The notice lies behind the browser, which covers it.
        QCOMPARE(w->merchantsNotice()->geometry(), w->merchantsBrowser()->geometry());
    }

    // The engine's report of a failed load shows the program's own page: the
    // address as plain text, a retry that keeps the page until the load
    // succeeds, and the desktop's browser for web addresses only.
    void aFailedLoadShowsTheOfflinePage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("toBrowser");
        QTest::newRow("a name that cannot resolve") << "http://tenkaro.invalid/" << true;
        QTest::newRow("markup in the address stays text") << "https://tenkaro.invalid/<b>粗</b>?q=<i>x</i>" << true;
        QTest::newRow("no web address: not for the browser") << "data:text/html,<h1>x</h1>" << false;
        QTest::newRow("file address: not for the browser") << "file:///etc/passwd" << false;
    }
    // The test decides how a load ends by calling pageLoadEnded with the address and a success
    // flag. loadCount counts the requests, so these reports leave it unchanged.
    void aFailedLoadShowsTheOfflinePage()
    {
        QFETCH(QString, address);
        QFETCH(bool, toBrowser);
        // The schemes that must not be opened are caught as well, so that opening one would show
        // up in catcher.opened.
        UrlCatcher catcher({"http", "https", "data", "file"});
        WebPane pane(QStringLiteral("testBrowser"));
        pane.resize(500, 400);
        pane.show();
        const QUrl url(address);
        pane.load(url);
        QVERIFY(!pane.isShowingOfflineNotice());

        pane.pageLoadEnded(url, false);
        OfflineNotice *notice = pane.offlineNotice();
        QVERIFY(pane.isShowingOfflineNotice());
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->geometry(), pane.rect());
        QCOMPARE(notice->addressField()->text(), url.toDisplayString());
        QVERIFY(notice->addressField()->isReadOnly());
        QVERIFY(!notice->message()->text().contains(address));
        QCOMPARE(notice->retryButton()->text(), QStringLiteral("重试"));
        QCOMPARE(notice->browserButton()->text(), QStringLiteral("在浏览器中打开"));

        QTest::mouseClick(notice->browserButton(), Qt::LeftButton);
        notice->openInBrowser(); // a disabled button's slot called anyway opens nothing either
        QCOMPARE(notice->browserButton()->isEnabled(), toBrowser);
        // Two openings for a web address: one from the click, one from the direct call.
        const QList<QUrl> expected = toBrowser ? QList<QUrl>{url, url} : QList<QUrl>{};
        QCOMPARE(catcher.opened, expected);

        // Retry: the same address again, the page stays up saying so.
        QTest::mouseClick(notice->retryButton(), Qt::LeftButton);
        QCOMPARE(pane.loadCount(), 2);
        QCOMPARE(pane.lastRequested(), url);
        QVERIFY(pane.isShowingOfflineNotice());
        // The button is disabled while the retry is under way. A second failure enables it again,
        // and only a success takes the notice away.
        QVERIFY(!notice->retryButton()->isEnabled());
        QCOMPARE(notice->message()->text(), QStringLiteral("正在重新连接……"));
        pane.pageLoadEnded(url, false);
        QVERIFY(notice->retryButton()->isEnabled());
        pane.pageLoadEnded(url, true);
        QVERIFY(!pane.isShowingOfflineNotice());
        pane.retry(); // nothing failed: nothing to retry
        QCOMPARE(pane.loadCount(), 2);

        // A new page asked for takes the notice away at once.
        pane.pageLoadEnded(url, false);
        pane.load(QUrl(QStringLiteral("https://mp.weixin.qq.com/s/other")));
        QVERIFY(!pane.isShowingOfflineNotice());
    }

    // With no browser set up on the desktop (as offscreen), the notice says
    // so and leaves the address selected to copy; a retry says what it does.
    void noBrowserToOpenItIsSaid()
    {
        WebPane pane(QStringLiteral("testBrowser"));
        pane.resize(500, 400);
        pane.show();
        const QUrl url(QStringLiteral("https://tenkaro.invalid/钓场?q=1"));
        // No load was asked for: the notice takes its address from the report.
        pane.pageLoadEnded(url, false);
        OfflineNotice *notice = pane.offlineNotice();
        QTest::mouseClick(notice->browserButton(), Qt::LeftButton);
        QCOMPARE(notice->message()->text(),
                 QStringLiteral("找不到可以打开网页的浏览器（桌面没有设置默认浏览器）。请复制下面的网址，粘贴到浏览器的地址栏中打开。"));
        // The whole address is selected, ready to be copied.
        QCOMPARE(notice->addressField()->selectedText(), url.toDisplayString());
        QTest::mouseClick(notice->retryButton(), Qt::LeftButton);
        QCOMPARE(notice->message()->text(), QStringLiteral("正在重新连接……"));
    }

    void aHugeAddressKeepsThePaneItsSize()
    {
        WebPane pane(QStringLiteral("testBrowser"));
        pane.resize(500, 400);
        pane.show();
        const QUrl url(QStringLiteral("https://tenkaro.invalid/") + QString(20000, u'长'));
        pane.pageLoadEnded(url, false);
        // A minimum width that grew with the 20000 characters would push the notice beyond the 500
        // pixels of the pane.
        QVERIFY(pane.offlineNotice()->minimumSizeHint().width() < 500);
        QCOMPARE(pane.offlineNotice()->geometry(), pane.rect());
    }

    void navigationKeysActOnThePageShown()
    {
        Fixture fixture;
        MainWindowHarness w;
        // Shortcuts work only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QVERIFY(chooseTab(w, MainWindow::MerchantsTab));
        WebPane *shown = w->merchantsBrowser();
        WebPane *hidden = w->mapBrowser();
        // Pointers to the getters let the same action be looked up on both panes.
        struct Key {
            QAction *(WebPane::*action)() const;
            QKeySequence key;
            const char *text;
        };
        const Key keys[] = {{&WebPane::backAction, QKeySequence(Qt::ALT | Qt::Key_Left), "后退"},
                            {&WebPane::forwardAction, QKeySequence(Qt::ALT | Qt::Key_Right), "前进"},
                            {&WebPane::reloadAction, QKeySequence(Qt::Key_F5), "重新加载"}};
        for (const Key &k : keys) {
            QAction *action = (shown->*k.action)();
            QCOMPARE(action->shortcut(), k.key);
            QCOMPARE(action->text(), QString::fromUtf8(k.text));
            QVERIFY(shown->actions().contains(action));
            QSignalSpy shownSpy(action, &QAction::triggered);
            // Both panes hold an action with this key, so the hidden one is watched too: a key
            // press must trigger the visible pane's action once and the other not at all.
            QSignalSpy hiddenSpy((hidden->*k.action)(), &QAction::triggered);
            // From wherever the focus is in the window: here the search box.
            w->searchEdit()->setFocus();
            QTest::keySequence(w->searchEdit(), k.key);
            QCOMPARE(shownSpy.size(), 1);
            QCOMPARE(hiddenSpy.size(), 0);
        }

        // F5 over the offline page retries the address that failed.
        const int before = shown->loadCount();
        const QUrl failed = shown->lastRequested();
        shown->pageLoadEnded(failed, false);
        QTest::keyClick(w->searchEdit(), Qt::Key_F5);
        QCOMPARE(shown->loadCount(), before + 1);
        QCOMPARE(shown->lastRequested(), failed);
        // The retry has only been asked for, so the notice stays until a load succeeds.
        QVERIFY(shown->isShowingOfflineNotice());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc file included after the class.
TENKARO_TEST_MAIN(TestWebPages)
#include "tst_webpages.moc"
