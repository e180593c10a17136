#include "app/application.h"
#include "app/startup.h"

int main(int argc, char *argv[])
{
    // The embedded browsers share the GUI's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TenkaroApplication app(argc, argv);
    Startup::installTranslations();
    Startup startup;
    startup.run();
    return app.exec();
}
