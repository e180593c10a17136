/*
 * Fills the window's menu bar with actions that the window and its pages already own, and finds a
 * menu again by its object name. Nothing is connected here: an entry shares its QAction with the
 * other places that show it, so text, keys and enabled state are kept in one spot. build() fetches
 * the actions from the finished pages and from DirectoryOpening, which is why the window's
 * constructor calls it last.
 */
#include "gui/main/mainmenus.h"

#include "gui/main/directoryopening.h"
#include "gui/main/directoryrestore.h"
#include "gui/main/mainwindow.h"
#include "gui/main/recyclebincommands.h"
#include "gui/main/servercommands.h"
#include "gui/main/sortmenu.h"
#include "gui/main/spotcommands.h"
#include "gui/main/spotspage.h"
#include "gui/main/undohistory.h"
#include "gui/map/spotmappage.h"

#include <QMenu>
#include <QMenuBar>

namespace MainMenus {

namespace {

QMenu *addMenu(QMenuBar *bar, const QString &title, const char *name)
{
    QMenu *menu = bar->addMenu(title);
    // This is the name that menu() searches for, so changing one here means changing it for the
    // callers of menu() too.
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

void build(MainWindow &window)
{
    QMenuBar *bar = window.menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    const SpotsPage *page = window.spotsPage();
    const SpotCommands *spots = page->spotCommands();

    QMenu *file = addMenu(bar, QStringLiteral("文件(&F)"), "fileMenu");
    file->addAction(window.directoryOpening()->openAction());
    // A submenu made elsewhere: addMenu(QMenu *) shows it but does not take ownership, so its
    // maker keeps it alive and filled.
    file->addMenu(window.directoryOpening()->recentMenu());
    file->addAction(page->serverCommands()->openServerAction());
    file->addAction(page->serverCommands()->uploadAction());
    file->addSeparator();
    file->addAction(spots->importAction());
    file->addAction(spots->exportAction());
    file->addAction(spots->exportChosenAction());
    file->addSeparator();
    file->addAction(spots->backUpAction());
    file->addAction(page->restore()->restoreAction());
    file->addAction(spots->changeKeyAction());
    file->addSeparator();
    file->addAction(window.exitAction());

    QMenu *edit = addMenu(bar, QStringLiteral("编辑(&E)"), "editMenu");
    edit->addAction(page->undoHistory()->undoAction());
    edit->addAction(page->undoHistory()->redoAction());
    edit->addSeparator();
    edit->addAction(spots->addSpotAction());
    edit->addAction(spots->modifySpotAction());
    edit->addAction(spots->deleteSpotAction());
    edit->addAction(page->recycleBin()->openBinAction());
    edit->addSeparator();
    edit->addAction(spots->copyRowsAction());
    edit->addAction(spots->selectAllAction());
    edit->addSeparator();
    edit->addAction(spots->findAction());

    QMenu *view = addMenu(bar, QStringLiteral("查看(&V)"), "viewMenu");
    view->addMenu(page->sortMenu());
    view->addSeparator();
    view->addAction(window.spotMapPage()->showMapAction());
    view->addAction(window.spotMapPage()->showOnMapAction());
    view->addAction(window.spotMapPage()->nearbySpotsAction());

    QMenu *help = addMenu(bar, QStringLiteral("帮助(&H)"), "helpMenu");
    help->addAction(window.helpAction());
    help->addAction(window.aboutAction());
}

QMenu *menu(const MainWindow &window, const char *name)
{
    // The menus are children of the bar, since QMenuBar::addMenu(title) makes them so, and a
    // search of direct children is enough. A name that none of them has gives nullptr.
    return window.menuBar()->findChild<QMenu *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

} // namespace MainMenus
