#pragma once

#include <QPointer>
#include <functional>
#include <memory>

class TDataModule1;
class TForm1;
#include "ui/dialogs/logo.h"

// The start-up order: the splash shows and paints first, then the main window
// and the data module come into being, the splash goes, and the main window
// shows. Nothing touches the database until the main window is shown.
class Startup {
public:
    Startup();
    ~Startup();

    // Makes Chinese the program's language: Qt's own texts for its standard
    // buttons and the browser engine's pages.
    static void installTranslations();

    // Runs every step up to the message loop.
    void run();

    TForm1 *mainWindow() const { return m_mainWindow.get(); }
    TDataModule1 *dataModule() const { return m_dataModule.get(); }
    TForm2 *splash() const { return m_splash; }

    // Tests follow the steps through this: called with the step's name
    // ("splash shown", "main window created", "data module created",
    // "splash destroyed", "main window shown") right after each step.
    std::function<void(const char *)> onStep;

private:
    void step(const char *name);

    QPointer<TForm2> m_splash;
    std::unique_ptr<TDataModule1> m_dataModule;
    std::unique_ptr<TForm1> m_mainWindow;
};
