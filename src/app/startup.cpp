#include "app/startup.h"

#include "app/datamodule.h"
#include "ui/dialogs/logo.h"
#include "ui/main/main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

Startup::Startup() = default;

Startup::~Startup()
{
    // The window's queries go before the connection they run on.
    m_mainWindow.reset();
    m_dataModule.reset();
    delete m_splash;
}

void Startup::installTranslations()
{
    // Chinese throughout, the embedded browser's own pages included.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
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

void Startup::run()
{
    m_splash = new TForm2(nullptr);
    m_splash->Tag = 0;
    m_splash->show();
    // Paint it now: the event loop does not run until start-up is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_splash->repaint();
    step("splash shown");

    m_mainWindow = std::make_unique<TForm1>();
    step("main window created");

    m_dataModule = std::make_unique<TDataModule1>();
    m_mainWindow->setConnection(&m_dataModule->unicon1);
    step("data module created");

    m_splash->hide();
    delete m_splash;
    step("splash destroyed");

    m_mainWindow->showMaximized();
    step("main window shown");
}
