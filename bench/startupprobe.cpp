// Starts the program as its own entry point does, in the current folder, and
// prints "ready" once the main window is on screen with its first load done;
// then quits. The benchmark times it from outside, from process start. With
// --click it then clicks the first top-level region, as a user's first click
// in a new process, and prints "click" and the milliseconds it took.

#include "app/startup.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/spotspage.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Startup::installTranslations();
    Startup startup;
    startup.run();
    // The first load is queued by the window's first show; this runs after it.
    QTimer::singleShot(0, &app, [&] {
        (void)QTest::qWaitForWindowExposed(startup.mainWindow());
        QCoreApplication::processEvents();
        std::printf("ready accessibility=%d\n", QAccessible::isActive() ? 1 : 0);
        std::fflush(stdout);
        if (app.arguments().contains(QStringLiteral("--click"))) {
            SpotsPage *spots = startup.mainWindow()->spotsPage();
            QElapsedTimer clock;
            clock.start();
            spots->regionTree()->setCurrentIndex(spots->regionTree()->model()->index(0, 0));
            spots->listSpotsOfRegion();
            QCoreApplication::processEvents();
            std::printf("click %.3f\n", double(clock.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
        }
        app.quit();
    });
    return app.exec();
}
