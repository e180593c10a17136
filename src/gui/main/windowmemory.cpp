#include "gui/main/windowmemory.h"

#include "gui/main/mainwindow.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>

namespace WindowMemory {

void restoreLayout(MainWindow &window)
{
    const QSettings settings;
    SpotsPage *page = window.spotsPage();
    page->restoreState(settings.value(kRegionSplitKey).toByteArray());
    SpotGrid *grid = page->grid();
    grid->horizontalHeader()->restoreState(settings.value(kGridColumnsKey).toByteArray());
    // The kept state carries a sort marker too; the first list comes as
    // stored, and the marker says so.
    grid->setSortMarker(-1, Qt::AscendingOrder);
    grid->horizontalHeader()->setStretchLastSection(true);
    page->setRegionToRestore(settings.value(kLastRegionKey).toString());
}

namespace {

constexpr QSize kDesignedSize(1026, 623);
constexpr QSize kFrameAllowance(24, 48);

// Whether a frame at `position` has its corner on one of the screens.
bool isOnAScreen(const QPoint &position)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen *screen) { return screen->availableGeometry().contains(position); });
}

} // namespace

bool restoreGeometry(MainWindow &window)
{
    const QSettings settings;
    if (!window.restoreGeometry(settings.value(kGeometryKey).toByteArray()))
        return false;
    const QVariant kept = settings.value(kFramePositionKey);
    if (window.isMaximized() || window.isFullScreen() || !kept.canConvert<QPoint>())
        return true;
    const QPoint framePosition = kept.toPoint();
    if (!isOnAScreen(framePosition))
        return true;
    // Before the window shows, a move places its frame; once it has a
    // native window, that window is told so itself.
    if (QWindow *handle = window.windowHandle())
        handle->setFramePosition(framePosition);
    else
        window.move(framePosition);
    return true;
}

QSize firstSize(const QScreen *screen)
{
    if (!screen)
        return kDesignedSize;
    return kDesignedSize.boundedTo(screen->availableGeometry().size() - kFrameAllowance);
}

void save(const MainWindow &window)
{
    QSettings settings;
    const SpotsPage *page = window.spotsPage();
    settings.setValue(kGeometryKey, window.saveGeometry());
    if (window.isMaximized() || window.isFullScreen())
        settings.remove(kFramePositionKey);
    else
        settings.setValue(kFramePositionKey, window.frameGeometry().topLeft());
    settings.setValue(kRegionSplitKey, page->saveState());
    settings.setValue(kGridColumnsKey, page->grid()->horizontalHeader()->saveState());
    // A run in which no region was listed keeps the one of the run before.
    const QString region = page->regionToRemember();
    if (!region.isEmpty())
        settings.setValue(kLastRegionKey, region);
}

} // namespace WindowMemory
