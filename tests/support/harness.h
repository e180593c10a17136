#pragma once

#include "app/datamodule.h"
#include "ui/main/main.h"

#include <memory>

// The main window on its data module, as start-up leaves them, shown and
// with its first load done.
struct MainWindowHarness {
    MainWindowHarness();
    ~MainWindowHarness();

    TForm1 *operator->() const { return window.get(); }

    std::unique_ptr<TDataModule1> dataModule;
    std::unique_ptr<TForm1> window;
};

// Makes the grid row of the named spot current, or the named region node
// (searched through the whole tree) the focused one.
void selectSpot(TForm1 *window, const QString &reservoir);
void focusRegion(TForm1 *window, const QString &name);

// The texts of a model's rows under `parent`, one level deep.
class QAbstractItemModel;
class QModelIndex;
QStringList childTexts(const QAbstractItemModel *model, const QModelIndex &parent);
// Every row of the grid as "cell|cell|...".
QStringList gridRows(const TForm1 *window, const QList<int> &columns = {0});
