#include "app/commandline.h"
#include "app/commandlineoptions.h"
#include "app/startup.h"
#include "core/settings/coredumps.h"
#include "core/settings/settings.h"
#include "core/transfer/partialfile.h"
#include "gui/main/webenginesandbox.h"
#include "gui/map/mapscheme.h"

#include <QApplication>
#include <QDir>

#include <unistd.h>

int main(int argc, char *argv[])
{
    // Before the key is read or any passphrase typed.
    CoreDumps::forbid();
    // Takes the key out of the environment before anything else can start
    // a process that would inherit it.
    Settings::databaseKey();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineOptions options = CommandLineOptions::parse(arguments, CommandLine::callerFolder());
    // What an earlier run that was killed while writing left in the data folder.
    if (options.action == CommandLineOptions::Action::OpenWindow || options.action == CommandLineOptions::Action::Export)
        PartialFile::removeLeftovers(QDir::currentPath());
    // Only a command line without arguments (or with --server alone) opens
    // the window: anything else is answered here, a mistake included.
    if (options.action != CommandLineOptions::Action::OpenWindow) {
        QCoreApplication app(argc, argv);
        return CommandLine::answer(options);
    }

    WebEngineSandbox::prepareFor(::geteuid());
    // The map page's own scheme, which the engine must know before it starts.
    MapScheme::registerScheme();
    // The embedded browsers share the GUI's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The desktop's settings (the window's layout, the file dialogs' folder) live
    // under these names: ~/.config/tenkaro/tenkaro.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("tenkaro"));
    QCoreApplication::setApplicationName(QStringLiteral("tenkaro"));
    Startup::installTranslations();
    Startup startup(options.server);
    if (!startup.run())
        return startup.exitStatus();
    return app.exec();
}
