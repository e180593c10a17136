#include "app/startup.h"
#include "core/settings/settings.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Takes the key out of the environment before anything else can start
    // a process that would inherit it.
    Settings::databaseKey();
    // The embedded browsers share the GUI's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Startup::installTranslations();
    Startup startup;
    startup.run();
    return app.exec();
}
