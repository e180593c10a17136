#include "app/commandline.h"
#include "app/commandlineoptions.h"
#include "app/startup.h"
#include "core/settings/settings.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Takes the key out of the environment before anything else can start
    // a process that would inherit it.
    Settings::databaseKey();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineOptions options = CommandLineOptions::parse(arguments, CommandLine::callerFolder());
    // Only a command line without arguments opens the window: anything else
    // is answered here, a mistake included.
    if (options.action != CommandLineOptions::Action::OpenWindow) {
        QCoreApplication app(argc, argv);
        return CommandLine::answer(options);
    }

    // The embedded browsers share the GUI's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The desktop's settings (the window's layout) live under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Tenkaro"));
    QCoreApplication::setApplicationName(QStringLiteral("tenkaro"));
    Startup::installTranslations();
    Startup startup;
    if (!startup.run())
        return startup.exitStatus();
    return app.exec();
}
