#include "gui/main/windowmemory.h"

#include "gui/main/mainwindow.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"

#include <QHeaderView>
#include <QSettings>

namespace WindowMemory {

bool restoreLayout(MainWindow &window)
{
    const QSettings settings;
    SpotsPage *page = window.spotsPage();
    bool kept = page->restoreState(settings.value(kRegionSplitKey).toByteArray());
    SpotGrid *grid = page->grid();
    if (grid->horizontalHeader()->restoreState(settings.value(kGridColumnsKey).toByteArray()))
        kept = true;
    // The kept state carries a sort marker too; the first list comes as
    // stored, and the marker says so.
    grid->setSortMarker(-1, Qt::AscendingOrder);
    grid->horizontalHeader()->setStretchLastSection(true);
    const QString region = settings.value(kLastRegionKey).toString();
    page->setRegionToRestore(region);
    return kept || !region.isEmpty();
}

bool restoreGeometry(MainWindow &window)
{
    return window.restoreGeometry(QSettings().value(kGeometryKey).toByteArray());
}

void save(const MainWindow &window)
{
    QSettings settings;
    const SpotsPage *page = window.spotsPage();
    settings.setValue(kGeometryKey, window.saveGeometry());
    settings.setValue(kRegionSplitKey, page->saveState());
    settings.setValue(kGridColumnsKey, page->grid()->horizontalHeader()->saveState());
    // A run in which no region was listed keeps the one of the run before.
    const QString region = page->lastListedRegionId();
    if (!region.isEmpty())
        settings.setValue(kLastRegionKey, region);
}

} // namespace WindowMemory
