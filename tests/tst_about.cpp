/*
 * Opens the about dialog from a real MainWindow and drives it with simulated mouse events,
 * checking its texts, layout and links. withDialog takes two functions: one brings the dialog up,
 * the other works on it while it is open. A UrlCatcher stands in for the desktop's handlers, so
 * what a link opens lands in its list instead of starting a browser or mail program. It has to
 * exist before the first click, and its list keeps growing until the test ends.
 */
#include "core/settings/deployment.h"
#include "gui/dialogs/logowindow.h"
#include "gui/main/mainwindow.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/testmain.h"
#include "support/urlcatcher.h"

#include <QLabel>

namespace {

// Takes the window's direct child labels and drops the picture, which leaves the texts laid over
// it.
QList<QLabel *> overlayLabels(LogoWindow *window)
{
    QList<QLabel *> labels = window->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    labels.removeAll(window->picture);
    return labels;
}

// The point is 3 pixels from the left edge at half height, so it does not depend on how wide the
// text is.
void clickLabel(QLabel *label)
{
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, label->height() / 2));
}

} // namespace

class TestAbout : public TenkaroTest {
    Q_OBJECT
private slots:
    void aboutShowsNameNoticeAndLinks()
    {
        UrlCatcher catcher({QStringLiteral("https"), QStringLiteral("mailto")});
        Fixture fixture;
        MainWindow mainWindow;
        // The second round shows that the dialog can be opened again after it was closed. The
        // catcher gathers over both.
        for (int opening = 0; opening < 2; ++opening) {
            QVERIFY(withDialog<LogoWindow>([&] { mainWindow.showAbout(); }, [&](LogoWindow *about) {
                QCOMPARE(about->mode(), LogoWindow::Mode::About);
                const int w = about->width();
                const int h = about->height();
                QCOMPARE(overlayLabels(about).size(), 5);
                QLabel *title = about->titleLabel;
                QCOMPARE(title->text(), QStringLiteral("Tenkaro Z2015"));
                QVERIFY(title->font().bold());
                QCOMPARE(title->font().pointSize(), 9);
                QCOMPARE(title->size(), title->sizeHint());
                // Each half is rounded down on its own: with w = 400 and a title 101 wide, x is
                // 200 - 50 = 150, while (400 - 101) / 2 would give 149.
                QCOMPARE(title->pos(), QPoint(w / 2 - title->width() / 2, h / 2 - title->height() / 2));
                QCOMPARE(about->noticeLabel->text(), QStringLiteral("微信扫描右上角二维码关注Brevisk"));
                QCOMPARE(about->noticeLabel->pos(), QPoint(w - 195, h - 40));
                QCOMPARE(about->blogLabel->text(),
                         QStringLiteral("新浪微博：") + QLatin1String(Deployment::kBlogDisplayed));
                QCOMPARE(about->blogLabel->pos(), QPoint(w - 195, h - 60));
                QCOMPARE(about->supportLabel->text(),
                         QStringLiteral("技术支持：") + QLatin1String(Deployment::kSupportEmail));
                QCOMPARE(about->supportLabel->pos(), QPoint(w - 195, h - 80));
                QCOMPARE(about->helpLabel->pos(), QPoint(w - 195, h - 100));
                for (QLabel *label : overlayLabels(about)) {
                    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
                    QVERIFY(label->isVisible());
                }
                QCOMPARE(about->noticeLabel->font(), about->font());
                QCOMPARE(about->blogLabel->cursor().shape(), Qt::PointingHandCursor);
                QCOMPARE(about->supportLabel->cursor().shape(), Qt::PointingHandCursor);
                QCOMPARE(about->helpLabel->cursor().shape(), Qt::PointingHandCursor);
                QCOMPARE(about->titleLabel->cursor().shape(), Qt::ArrowCursor);

                clickLabel(about->blogLabel);
                clickLabel(about->supportLabel);
                // The notice is no link: this click may neither add an address nor close the
                // dialog, while a click on the picture does close it.
                clickLabel(about->noticeLabel);
                QVERIFY(about->isVisible());
                QTest::mouseClick(about->picture, Qt::LeftButton, {}, QPoint(20, 20));
                QVERIFY(!about->isVisible());
            }));
        }
        // Two links in two rounds make 4 entries: blog, mail, blog, mail.
        QCOMPARE(catcher.opened.size(), 4);
        QCOMPARE(catcher.opened[0], QUrl(QString::fromLatin1(Deployment::kBlogAddress)));
        QCOMPARE(catcher.opened[1], QUrl(QStringLiteral("mailto:") + QLatin1String(Deployment::kSupportEmail)
                                         + QStringLiteral("?subject=软件建议或意见!!")));
        QCOMPARE(catcher.opened[2], catcher.opened[0]);
        // As the two differ, a link that opened its displayed text would fail the comparison
        // above.
        QVERIFY(QString::fromLatin1(Deployment::kBlogAddress) != QString::fromLatin1(Deployment::kBlogDisplayed));
    }

    void aLinkOpensOnlyWhenReleasedOverIt()
    {
        UrlCatcher catcher({QStringLiteral("https")});
        Fixture fixture;
        MainWindow mainWindow;
        QVERIFY(withDialog<LogoWindow>([&] { mainWindow.showAbout(); }, [&](LogoWindow *about) {
            QLabel *link = about->blogLabel;
            const QPoint inside(3, link->height() / 2);
            QTest::mousePress(link, Qt::LeftButton, {}, inside);
            // The release goes to the same label but 20 pixels beyond its right edge, as when the
            // user drags off a link to cancel.
            QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, link->height() / 2));
            QVERIFY(catcher.opened.isEmpty());
            QTest::mousePress(link, Qt::RightButton, {}, inside);
            QTest::mouseRelease(link, Qt::RightButton, {}, inside);
            QVERIFY(catcher.opened.isEmpty());
            QTest::mousePress(link, Qt::LeftButton, {}, inside);
            QTest::mouseRelease(link, Qt::LeftButton, {}, inside);
            QCOMPARE(catcher.opened.size(), 1);
        }));
    }
};

TENKARO_TEST_MAIN(TestAbout)
#include "tst_about.moc"
