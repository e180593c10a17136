#pragma once

#include "core/server/serveraddress.h"
#include "gui/dialogs/logowindow.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class DirectoryDatabase;
class MainWindow;

// The start-up order: the splash shows and paints first; the key that opens
// the directory file is found (the user may be asked for the passphrase:
// DirectoryUnlock); back-ups left by an interrupted change of key are
// removed or named (RekeyLeftovers); then the main window and the directory's database come
// into being, the splash goes, and the main window shows. The window's
// connection touches the database only once the main window is shown. When
// the user cancels the question, or gives three wrong passphrases, no window
// shows and the program ends.
//
// With a server's address (tenkaro --server URI) the directory is the one
// on that server instead: the login takes the key's place (the password
// asked, or taken from the keyring, as ServerUnlock does it), the
// directory's tables are looked for there, and what fails is said before any
// window shows (status 1; a cancelled question: 0).
class Startup {
public:
    explicit Startup(std::optional<ServerAddress> server = std::nullopt);
    ~Startup();

    // Makes Chinese the program's language: Qt's own texts for its standard
    // buttons and the browser engine's pages.
    static void installTranslations();

    // Runs every step up to the message loop; false when the program ends
    // instead, with exitStatus().
    [[nodiscard]] bool run();
    // 0 after a cancelled question, 1 after three wrong passphrases.
    int exitStatus() const { return m_exitStatus; }

    MainWindow *mainWindow() const { return m_mainWindow.get(); }
    DirectoryDatabase *database() const { return m_database.get(); }
    LogoWindow *splash() const { return m_splash; }

    // Tests follow the steps through this: called with the step's name
    // ("splash shown", "key found", "main window created", "database
    // created", "splash destroyed", "main window shown") right after each
    // step.
    std::function<void(const char *)> onStep;

private:
    void step(const char *name);
    // Removes the back-ups an interrupted change of key left beside the
    // directory file, or names those it keeps.
    void sweepRekeyLeftovers(const QString &key);
    // The window's connection to the directory on the server; null when the
    // program ends instead.
    std::unique_ptr<Connection> openServer();
    void createWindow();
    // The splash goes and the main window shows.
    void showWindow();

    QPointer<LogoWindow> m_splash;
    std::optional<ServerAddress> m_server;
    std::unique_ptr<DirectoryDatabase> m_database;
    std::unique_ptr<Connection> m_serverConnection;
    std::unique_ptr<MainWindow> m_mainWindow;
    int m_exitStatus = 0;
};
