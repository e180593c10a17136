#include "support/harness.h"

#include "ui/main/spotgrid.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QTreeView>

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

void selectSpot(TForm1 *w, const QString &reservoir)
{
    const QAbstractItemModel *model = w->dbgrdh1->model();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, reservoir, 1,
                                               Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    w->dbgrdh1->setCurrentIndex(found.first());
}

void focusRegion(TForm1 *w, const QString &name)
{
    const QAbstractItemModel *model = w->cxDBTreeList1->model();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    w->cxDBTreeList1->setCurrentIndex(found.first());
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
