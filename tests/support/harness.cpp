#include "support/harness.h"

#include "ui/main/spotgrid.h"

#include <QAbstractItemModel>
#include <QTest>

MainWindowHarness::MainWindowHarness()
    : dataModule(std::make_unique<TDataModule1>()), window(std::make_unique<TForm1>())
{
    window->setConnection(&dataModule->unicon1);
    window->show();
    // The first load runs from the event loop right after the window shows.
    QTest::qWait(0);
    QCoreApplication::processEvents();
}

MainWindowHarness::~MainWindowHarness()
{
    window.reset();
    dataModule.reset();
}

QStringList childTexts(const QAbstractItemModel *model, const QModelIndex &parent)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(parent); ++r)
        texts.append(model->index(r, 0, parent).data().toString());
    return texts;
}

QStringList gridRows(const TForm1 *window, const QList<int> &columns)
{
    const QAbstractItemModel *model = window->dbgrdh1->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells.append(model->index(r, c).data().toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}
