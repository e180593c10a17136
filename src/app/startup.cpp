/*
 * Carries the program from the splash window to the shown main window, on one of two paths chosen
 * by whether a server address was given. Both paths get their way in first, then create the main
 * window, give it a connection and show it. A failed or cancelled unlock or sign-in ends run()
 * before a main window exists, with the status left in m_exitStatus. The window gets a raw pointer
 * to a connection that this class owns, which fixes the order of destruction.
 */
#include "app/startup.h"

#include "core/database/connection.h"
#include "core/directory/directorydatabase.h"
#include "core/jobs/job.h"
#include "core/passphrase/rekeyleftovers.h"
#include "core/settings/settings.h"
#include "gui/directoryunlock.h"
#include "gui/dialogs/logowindow.h"
#include "gui/main/directorykeychange.h"
#include "gui/main/mainwindow.h"
#include "gui/main/serverunlock.h"
#include "gui/main/spotspage.h"
#include "gui/messagebox.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

Startup::Startup(std::optional<ServerAddress> server) : m_server(std::move(server)) {}

Startup::~Startup()
{
    // The window's lists go before the connection they run on.
    m_mainWindow.reset();
    m_database.reset();
    m_serverConnection.reset();
    // m_splash is a QPointer, so it is null once the splash has been deleted elsewhere, and this
    // delete then does nothing.
    delete m_splash;
}

void Startup::installTranslations()
{
    // Chinese throughout, the embedded browser's own pages included.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // The application object becomes the translator's parent, so it must exist before this is
    // called; a translator that loads nothing is deleted at once instead.
    auto *translator = new QTranslator(qApp);
    if (translator->load(chinese, QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void Startup::step(const char *name)
{
    if (onStep)
        onStep(name);
}

void Startup::sweepRekeyLeftovers(const QString &key)
{
    // The old key of an interrupted change is most often the built-in one.
    const RekeyLeftovers::Found found = RekeyLeftovers::sweep(
        DirectoryDatabase::currentPath(), key, {Settings::defaultDatabaseKey(), Settings::databaseKey()});
    if (!found.kept.isEmpty()) {
        m_splash->hide();
        MessageBox::information(nullptr, RekeyLeftovers::keptText(found.kept));
    }
}

bool Startup::run()
{
    m_splash = new LogoWindow(LogoWindow::Mode::Splash);
    m_splash->show();
    // Paint it now: the event loop does not run until start-up is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_splash->repaint();
    step("splash shown");

    if (m_server) {
        m_serverConnection = openServer();
        if (!m_serverConnection)
            return false;
        step("key found");
        createWindow();
        m_mainWindow->setConnection(m_serverConnection.get());
        step("database created");
        showWindow();
        return true;
    }

    const DirectoryUnlock::Result unlock =
        DirectoryUnlock::run(DirectoryDatabase::currentPath(), Settings::databaseKey(),
                             DirectoryUnlock::After::ProgramEnds, nullptr, [this] { m_splash->hide(); });
    if (unlock.outcome != DirectoryUnlock::Outcome::Open) {
        delete m_splash;
        m_exitStatus = unlock.outcome == DirectoryUnlock::Outcome::Cancelled ? 0 : 1;
        return false;
    }
    step("key found");
    // Runs before the database is opened below, and with the key that the unlock returned, which
    // may differ from the configured one.
    sweepRekeyLeftovers(unlock.key);
    createWindow();
    m_database = std::make_unique<DirectoryDatabase>(unlock.key);
    m_mainWindow->setConnection(&m_database->connection());
    m_mainWindow->spotsPage()->keyChange()->setRemembered(unlock.remembered);
    step("database created");
    showWindow();
    return true;
}

// Cancelling and failing share one exit: an empty sign-in sets status 0, an exception from the
// sign-in or from opening the directory is shown and sets 1, and both then delete the splash and
// return null, which run() takes as the end.
std::unique_ptr<Connection> Startup::openServer()
{
    try {
        if (const std::optional<ServerSignIn::SignedIn> signedIn =
                ServerUnlock::run(*m_server, nullptr, [this] { m_splash->hide(); }))
            return ServerUnlock::openDirectory(*m_server, signedIn->credentials);
        m_exitStatus = 0; // the question was cancelled
    } catch (...) {
        m_splash->hide();
        MessageBox::critical(nullptr, Job::failureText(std::current_exception()));
        m_exitStatus = 1;
    }
    delete m_splash;
    return nullptr;
}

void Startup::createWindow()
{
    m_mainWindow = std::make_unique<MainWindow>();
    step("main window created");
}

void Startup::showWindow()
{
    m_splash->hide();
    delete m_splash;
    step("splash destroyed");

    m_mainWindow->showAsRemembered();
    step("main window shown");
}
