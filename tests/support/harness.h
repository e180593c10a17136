#pragma once

#include "core/directory/directorydatabase.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/spotgrid.h"
#include "gui/main/regioncommands.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotcommands.h"
#include "gui/main/spotlistmodel.h"
#include "gui/main/spotspage.h"
#include "support/fixture.h"

#include <memory>

class QAbstractItemModel;
class QModelIndex;
class QToolButton;

// The main window on the directory in the current folder, as start-up leaves
// them, shown and with its first load done; the directory opened with `key`.
struct MainWindowHarness {
    // `asRemembered`: shown as the program starts it, with the layout kept
    // in the settings (and kept again when it closes).
    explicit MainWindowHarness(const QString &key = kTestKey, bool asRemembered = false);
    ~MainWindowHarness();

    MainWindow *operator->() const { return window.get(); }
    SpotsPage *spots() const { return window->spotsPage(); }
    RegionTree *tree() const { return spots()->regionTree(); }
    SpotGrid *grid() const { return spots()->grid(); }
    SpotCommands *commands() const { return spots()->spotCommands(); }
    RegionCommands *regionCommands() const { return spots()->regionCommands(); }
    // Lets the lists being read arrive (and anything queued after them);
    // false when they are still being read after a while.
    [[nodiscard]] bool settle() const;
    // The grid's current row and a column of it, by the statement's name.
    int currentRow() const;
    QString current(const QString &column) const;
    // The toolbar button with that object name.
    QToolButton *button(const char *name) const;

    std::unique_ptr<DirectoryDatabase> database;
    std::unique_ptr<MainWindow> window;
};

// Makes the grid row of the named spot current and the only one selected, or
// the named region node (searched through the whole tree) the focused one;
// false when not there.
[[nodiscard]] bool selectSpot(const MainWindowHarness &w, const QString &reservoir);
[[nodiscard]] bool focusRegion(const MainWindowHarness &w, const QString &name);

// The texts of a model's rows under `parent`, one level deep.
QStringList childTexts(const QAbstractItemModel *model, const QModelIndex &parent);
// Every row of the grid as "cell|cell|...".
QStringList gridRows(const MainWindowHarness &w, const QList<int> &columns = {0});

// Whether a message to the user holds no Latin letters besides those of
// `file`, which it names: no English words reached it.
[[nodiscard]] bool saysNoEnglish(QString message, const QString &file = {});
