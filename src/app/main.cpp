#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The embedded browsers share the GUI's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Startup::installTranslations();
    Startup startup;
    startup.run();
    return app.exec();
}
