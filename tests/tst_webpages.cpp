#include "app/deployment.h"
#include "app/inifile.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"
#include "text/webaddresses.h"
#include "ui/main/webpane.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const QString kMapTail =
    QStringLiteral("/@30.5184102,105.6167221,13z/data=!4m2!3m1!1s0x36ed89c48364536d:0x2a8b71897ede48ea");

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void clickItem(QTreeWidget *list, int row)
{
    QTreeWidgetItem *item = list->topLevelItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void chooseTab(TForm1 *w, int index)
{
    QTabBar *bar = w->pgc1->findChild<QTabBar *>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(w->pgc1->currentIndex(), index);
}

} // namespace

class TestWebPages : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::takeShown(); }

    void addressBuilders_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        const QString player = QLatin1String(Deployment::kPlayerHost) + "/live/NetTvPlayerP2P_new.html?mt=";
        const QString stream = QLatin1String(Deployment::kStreamHost);
        QTest::newRow("四海钓鱼")
            << WebAddresses::videoPlayer("四海钓鱼")
            << player + "%25E5%259B%259B%25E6%25B5%25B7%25E9%2592%2593%25E9%25B1%25BC&p2p=2&p2purl=" + stream
                   + "117s14fm&h=undefined";
        QTest::newRow("快乐垂钓")
            << WebAddresses::videoPlayer("快乐垂钓")
            << player + "%25E5%25BF%25AB%25E4%25B9%2590%25E5%259E%2582%25E9%2592%2593&p2p=2&p2purl=" + stream
                   + "111s26fm&h=undefined";
        QTest::newRow("unknown channel") << WebAddresses::videoPlayer("钓鱼") << QString();
        QTest::newRow("map, place with a blank and Chinese, as written")
            << WebAddresses::mapAddress("Wuhan 东湖 %20")
            << QLatin1String(Deployment::kMapPlacePrefix) + "Wuhan 东湖 %20" + kMapTail;
        QTest::newRow("map, empty place")
            << WebAddresses::mapAddress("") << QLatin1String(Deployment::kMapPlacePrefix) + kMapTail;
        QTest::newRow("bait article 6") << WebAddresses::baitArticle("精品展示")
                                        << QString::fromLatin1(Deployment::kBaitArticles[5]);
        QTest::newRow("renamed bait item") << WebAddresses::baitArticle("鲫鱼 ") << QString();
    }
    void addressBuilders()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
        QVERIFY(QLatin1String(Deployment::kMapPlacePrefix).endsWith(QLatin1String("/maps/place/")));
    }

    void iniReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("[setting]\nplace=武汉\n") << "武汉";
        QTest::newRow("names without regard to case") << QByteArray("[SETTING]\r\nPlace = 武汉 东湖 \r\n")
                                                      << "武汉 东湖";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[setting]\nplace=x\n") << "x";
        QTest::newRow("one pair of quotes removed") << QByteArray("[setting]\nplace=\"'a b'\"\n") << "'a b'";
        QTest::newRow("commas, backslashes and = kept")
            << QByteArray("[setting]\nplace=a,b\\n\\c=d\n") << "a,b\\n\\c=d";
        QTest::newRow("missing key") << QByteArray("[setting]\nplaces=x\n") << "";
        QTest::newRow("key in another section") << QByteArray("[other]\nplace=x\n[setting]\n") << "";
        QTest::newRow("cut at 2047") << "[setting]\nplace=" + QByteArray(3000, 'z') + "\n"
                                     << QString(IniFile::kMaxValueLength, u'z');
    }
    void iniReader()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        writeFile(path, content);
        QCOMPARE(IniFile::readString(path, "setting", "place"), value);
        QCOMPARE(IniFile::readString(dir.filePath("absent.ini"), "setting", "place"), QString());
    }

    void baitGuideListLoadsArticles()
    {
        Fixture fixture;
        MainWindowHarness w;
        chooseTab(w.window.get(), 1);
        QStringList items;
        for (int i = 0; i < w->tv1->topLevelItemCount(); ++i)
            items << w->tv1->topLevelItem(i)->text(0);
        QCOMPARE(items, (QStringList{"鲫鱼", "鲤鱼", "草鱼", "鲢鳙", "其它", "精品展示"}));

        clickItem(w->tv1, 1);
        QCOMPARE(w->Chromium2->lastRequested(), QUrl(QString::fromLatin1(Deployment::kBaitArticles[1])));
        QCOMPARE(w->statusText(), QStringLiteral("当前查询：用饵之道——鲤鱼"));
        clickItem(w->tv1, 1); // again: loads again
        QCOMPARE(w->Chromium2->loadCount(), 2);
        QCOMPARE(w->Chromium3->loadCount(), 0);

        // Renamed in place: no page, but the new text reaches the status line.
        w->tv1->setCurrentItem(w->tv1->topLevelItem(4));
        QTest::keyClick(w->tv1, Qt::Key_F2);
        auto *editor = w->tv1->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->selectedText(), QStringLiteral("其它"));
        typeText(editor, QStringLiteral("其它鱼"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the list takes the text in from its event loop
        QCOMPARE(w->tv1->topLevelItem(4)->text(0), QStringLiteral("其它鱼"));
        clickItem(w->tv1, 4);
        QCOMPARE(w->Chromium2->loadCount(), 2);
        QCOMPARE(w->statusText(), QStringLiteral("当前查询：用饵之道——其它鱼"));

        // Nothing selected: a click below the items does nothing.
        w->tv1->clearSelection();
        w->setStatusText("kept");
        QTest::mouseClick(w->tv1->viewport(), Qt::LeftButton, {}, QPoint(10, w->tv1->viewport()->height() - 5));
        QCOMPARE(w->statusText(), QStringLiteral("kept"));
        QCOMPARE(w->Chromium2->loadCount(), 2);
    }

    void videoListLoadsThePlayer()
    {
        Fixture fixture;
        MainWindowHarness w;
        chooseTab(w.window.get(), 2);
        w->setStatusText("kept");
        clickItem(w->tv2, 1);
        QCOMPARE(w->Chromium3->lastRequested(), QUrl(WebAddresses::videoPlayer("快乐垂钓")));
        clickItem(w->tv2, 0);
        QCOMPARE(w->Chromium3->lastRequested(), QUrl(WebAddresses::videoPlayer("四海钓鱼")));
        QCOMPARE(w->Chromium3->loadCount(), 2);
        QCOMPARE(w->statusText(), QStringLiteral("kept"));
    }

    void mapLoadsOncePerRun()
    {
        Fixture fixture;
        writeFile(QDir::current().filePath("config.ini"), "[setting]\nplace=武汉 东湖\n");
        MainWindowHarness w;
        QCOMPARE(w->Chromium1->loadCount(), 0);
        chooseTab(w.window.get(), 3);
        QCOMPARE(w->Chromium1->lastRequested(), QUrl(WebAddresses::mapAddress("武汉 东湖")));
        writeFile(QDir::current().filePath("config.ini"), "[setting]\nplace=洪湖\n");
        chooseTab(w.window.get(), 0);
        chooseTab(w.window.get(), 3);
        QCOMPARE(w->Chromium1->loadCount(), 1);
        QCOMPARE(w->Chromium1->lastRequested(), QUrl(WebAddresses::mapAddress("武汉 东湖")));
    }

    void mapWithoutSettingsOpensWithAnEmptyPlace()
    {
        Fixture fixture;
        MainWindowHarness w;
        chooseTab(w.window.get(), 3);
        QCOMPARE(w->Chromium1->lastRequested(), QUrl(WebAddresses::mapAddress(QString())));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void merchantsPageLoadsOnEveryVisit()
    {
        Fixture fixture;
        MainWindowHarness w;
        chooseTab(w.window.get(), 4);
        chooseTab(w.window.get(), 1);
        chooseTab(w.window.get(), 4);
        QCOMPARE(w->Chromium4->loadCount(), 2);
        QCOMPARE(w->Chromium4->lastRequested(), QUrl(QString::fromLatin1(Deployment::kMerchantsArticle)));
        QCOMPARE(w->Chromium1->loadCount(), 0);
        // The notice lies behind the browser, which covers it.
        QCOMPARE(w->lbl3->geometry(), w->Chromium4->geometry());
    }
};

TENKARO_TEST_MAIN(TestWebPages)
#include "tst_webpages.moc"
