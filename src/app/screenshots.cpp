// Takes the README's pictures of the real windows on the sample directory in
// the current folder: the main window, the spot editor and the about window.
// scripts/screenshots.sh runs it under Xvfb; the pictures go to the folder
// given on the command line.

#include "gui/map/mapscheme.h"
#include "app/startup.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorysession.h"
#include "core/directory/spotlist.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "core/settings/settings.h"
#include "gui/dialogs/logowindow.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/spotspage.h"
#include "gui/main/webpane.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

// Lets the lists that are being read arrive.
void settleLists(MainWindow &window)
{
    for (int i = 0; i < 500 && window.spotsPage()->shownSpots()->isLoading(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    settle();
}

bool save(QWidget *window, const QString &folder, const QString &name)
{
    settle();
    return window->grab().save(QDir(folder).filePath(name));
}

} // namespace

int main(int argc, char *argv[])
{
    Settings::databaseKey();
    // The pictures show the window as it first opens, whatever this desktop
    // keeps for it.
    QStandardPaths::setTestModeEnabled(true);
    MapScheme::registerScheme();
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: tenkaro-screenshots OUTPUT-FOLDER (run in a folder with fidb.db)\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    Startup::installTranslations();
    WebPane::setEngineEnabled(false);

    DirectoryDatabase database;
    MainWindow window;
    window.setConnection(&database.connection());
    window.resize(1180, 640);
    window.show();
    settleLists(window);
    // A city picked in the tree: its spots and their count.
    RegionTree *tree = window.spotsPage()->regionTree();
    const QModelIndex province = tree->model()->index(0, 0);
    tree->setCurrentIndex(tree->model()->index(0, 0, province));
    window.spotsPage()->listSpotsOfRegion();
    settleLists(window);
    bool saved = save(&window, folder, QStringLiteral("main-window.png"));

    SpotGrid *grid = window.spotsPage()->grid();
    const QString spotId = grid->spotModel()->text(grid->currentRow(), SpotList::kIdColumn);
    SpotEditor editor(SpotEditor::Mode::Modify, *window.spotsPage()->session(), &window);
    editor.setSpot(spotId, window.spotsPage()->session()->store().spotForEditing(spotId));
    editor.show();
    saved = save(&editor, folder, QStringLiteral("spot-editor.png")) && saved;
    editor.close();

    LogoWindow about(LogoWindow::Mode::About, &window);
    about.show();
    saved = save(&about, folder, QStringLiteral("about-window.png")) && saved;
    return saved ? 0 : 1;
}
