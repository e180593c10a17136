#pragma once

#include <QString>

class MainWindow;

// What the main window keeps between starts, in the desktop's settings
// (QSettings in the user's configuration folder, group "window"): its size
// and place, the width of the region tree, the grid's column widths and
// order, and the region whose spots were listed last. Anything kept that
// does not fit (another version's state, a damaged file) is passed over.
namespace WindowMemory {

inline const QString kGeometryKey = QStringLiteral("window/geometry");
inline const QString kRegionSplitKey = QStringLiteral("window/regionSplit");
inline const QString kGridColumnsKey = QStringLiteral("window/gridColumns");
inline const QString kLastRegionKey = QStringLiteral("window/lastRegion");

// Puts back the tree's width, the columns and the region to list first;
// false when nothing was kept.
bool restoreLayout(MainWindow &window);
// Puts back the window's size, place and maximized state; false when none
// was kept (or it does not fit any screen).
bool restoreGeometry(MainWindow &window);
void save(const MainWindow &window);

} // namespace WindowMemory
