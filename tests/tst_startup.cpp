/*
 * Checks the splash window by itself, then the whole startup sequence with and without a database
 * file. The sequence is observed through the onStep callback, which records the state at each step
 * while run() is working; the records are compared only after run() has returned. The last part
 * waits for the window to load its lists, or to report once that it cannot.
 */
#include "app/startup.h"
#include "core/directory/directorydatabase.h"
#include "gui/dialogs/logowindow.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"
#include "support/fixture.h"
#include "support/testmain.h"

#include <QFile>
#include <QLabel>

namespace {

// A snapshot taken during the step itself: by the time run() returns, the splash is gone and the
// earlier states can no longer be queried.
struct StepRecord {
    QString step;
    bool splashVisible;
    bool mainWindowExists;
    bool connected;
};

} // namespace

class TestStartup : public TenkaroTest {
    Q_OBJECT
private slots:
    void splashIsAPlainPicture()
    {
        LogoWindow splash(LogoWindow::Mode::Splash);
        splash.show();
        QCOMPARE(splash.size(), QSize(509, 332));
        QCOMPARE(splash.windowTitle(), QStringLiteral("logo"));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.picture->geometry(), QRect(0, 0, 509, 332));
        QVERIFY(!splash.picture->pixmap().isNull());
        // The picture must be the splash's only direct label, so no text label lies on top of it.
        QVERIFY(splash.findChildren<QLabel *>(Qt::FindDirectChildrenOnly) == QList<QLabel *>{splash.picture});
        QTest::mouseClick(splash.picture, Qt::LeftButton);
        QVERIFY(splash.isVisible());
    }

    void startupOrder_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("with a database") << true;
        QTest::newRow("without a database") << false;
    }
    void startupOrder()
    {
        QFETCH(bool, withDatabase);
        Fixture fixture(Fixture::smallDirectory());
        // The fixture creates the file first and it is then deleted, which leaves a valid path
        // with nothing at it.
        if (!withDatabase)
            QVERIFY(QFile::remove(fixture.databasePath()));
        QList<StepRecord> steps;
        Startup startup;
        // Has to be set before run(). Splash and database are tested for null first, because
        // neither exists during the whole sequence.
        startup.onStep = [&](const char *name) {
            steps.append({QString::fromLatin1(name), startup.splash() && startup.splash()->isVisible(),
                          startup.mainWindow() != nullptr,
                          startup.database() && startup.database()->connection().isConnected()});
        };
        QVERIFY(startup.run());
        QCOMPARE(steps.size(), 6);
        const QStringList order{"splash shown", "key found", "main window created", "database created",
                                "splash destroyed", "main window shown"};
        for (int i = 0; i < steps.size(); ++i) {
            QCOMPARE(steps[i].step, order[i]);
            // Steps 0 to 3 run with the splash visible, and step 4 reports it destroyed. The main
            // window exists from step 2 on, so for two steps both exist together.
            QCOMPARE(steps[i].splashVisible, i < 4);
            QCOMPARE(steps[i].mainWindowExists, i > 1);
            QVERIFY2(!steps[i].connected, "nothing touches the database before the main window shows");
        }
        QVERIFY(!startup.splash());
        QVERIFY(startup.mainWindow()->isVisible());
        QVERIFY(startup.mainWindow()->windowState() & Qt::WindowMaximized);
        // Once shown, the window reads the directory, or says that it cannot.
        SpotsPage *spots = startup.mainWindow()->spotsPage();
        if (withDatabase) {
            QTRY_COMPARE(spots->grid()->model()->rowCount(), 5);
            QTRY_COMPARE(spots->regionTree()->model()->rowCount(), 3);
            QVERIFY(MessageBox::takeShown().isEmpty());
        } else {
            QList<MessageBox::Shown> shown;
            // takeShown() hands over the messages and forgets them, so each retry has to add to
            // the list. The short wait afterwards gives a second message time to appear before the
            // count is checked.
            QTRY_VERIFY((shown += MessageBox::takeShown(), !shown.isEmpty()));
            QTest::qWait(200);
            shown += MessageBox::takeShown();
            QCOMPARE(shown.size(), 1); // said once; the regions are not read
            QCOMPARE(spots->regionTree()->model()->rowCount(), 0);
            QCOMPARE(spots->grid()->model()->rowCount(), 0);
        }
    }
};

TENKARO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
