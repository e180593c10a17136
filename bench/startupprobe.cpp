// Starts the program as its own entry point does, in the current folder, and
// prints "ready" once the main window is on screen with the first rows of the
// spot list and the region tree in it; then quits. The benchmark times it from
// outside, from process start. With --click it waits for the whole first list,
// then clicks the first top-level region, as a user's first click in a new
// process, and prints "click" and the milliseconds until that list was read.

#include "gui/map/mapscheme.h"
#include "app/startup.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MapScheme::registerScheme();
    QApplication app(argc, argv);
    Startup::installTranslations();
    Startup startup;
    if (!startup.run())
        return startup.exitStatus();
    // The first load is queued by the window's first show; this runs after it.
    QTimer::singleShot(0, &app, [&] {
        SpotsPage *spots = startup.mainWindow()->spotsPage();
        auto runUntil = [](const std::function<bool()> &done) {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (done())
                    loop.quit();
            });
            poll.start(1);
            loop.exec();
        };
        (void)QTest::qWaitForWindowExposed(startup.mainWindow());
        runUntil([&] {
            return spots->grid()->model()->rowCount() > 0 && spots->regionTree()->model()->rowCount() > 0;
        });
        std::printf("ready accessibility=%d\n", QAccessible::isActive() ? 1 : 0);
        std::fflush(stdout);
        if (app.arguments().contains(QStringLiteral("--click"))) {
            runUntil([&] { return !spots->shownSpots()->isLoading(); });
            QElapsedTimer clock;
            clock.start();
            spots->regionTree()->setCurrentIndex(spots->regionTree()->model()->index(0, 0));
            spots->listSpotsOfRegion();
            runUntil([&] { return !spots->shownSpots()->isLoading(); });
            std::printf("click %.3f\n", double(clock.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
        }
        app.quit();
    });
    return app.exec();
}
