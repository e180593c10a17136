#pragma once

#include "gui/dialogs/logowindow.h"

#include <QPointer>
#include <functional>
#include <memory>

class DirectoryDatabase;
class MainWindow;

// The start-up order: the splash shows and paints first, then the main window
// and the directory's database come into being, the splash goes, and the main
// window shows. Nothing touches the database until the main window is shown.
class Startup {
public:
    Startup();
    ~Startup();

    // Makes Chinese the program's language: Qt's own texts for its standard
    // buttons and the browser engine's pages.
    static void installTranslations();

    // Runs every step up to the message loop.
    void run();

    MainWindow *mainWindow() const { return m_mainWindow.get(); }
    DirectoryDatabase *database() const { return m_database.get(); }
    LogoWindow *splash() const { return m_splash; }

    // Tests follow the steps through this: called with the step's name
    // ("splash shown", "main window created", "database created",
    // "splash destroyed", "main window shown") right after each step.
    std::function<void(const char *)> onStep;

private:
    void step(const char *name);

    QPointer<LogoWindow> m_splash;
    std::unique_ptr<DirectoryDatabase> m_database;
    std::unique_ptr<MainWindow> m_mainWindow;
};
