#pragma once

#include <QSize>
#include <QString>

class MainWindow;
class QScreen;

// What the main window keeps between starts, in the desktop's settings
// (QSettings in the user's configuration folder, group "window"): its size
// and place, the width of the region tree, the grid's column widths and
// order, and the region whose spots were listed last. Anything kept that
// does not fit (another version's state, a damaged file) is passed over.
namespace WindowMemory {

inline const QString kGeometryKey = QStringLiteral("window/geometry");
// Where the window's frame (title bar included) was, when it was neither
// maximized nor full-screen.
inline const QString kFramePositionKey = QStringLiteral("window/framePosition");
inline const QString kRegionSplitKey = QStringLiteral("window/regionSplit");
inline const QString kGridColumnsKey = QStringLiteral("window/gridColumns");
inline const QString kLastRegionKey = QStringLiteral("window/lastRegion");

// Puts back the tree's width, the columns and the region to list first.
void restoreLayout(MainWindow &window);
// Puts back the window's size, place and maximized state; false when none
// was kept (or it does not fit any screen). The place is that of the frame:
// a window manager that places the frame where the window's inside was asked
// for would otherwise move the window down by its title bar at each start.
bool restoreGeometry(MainWindow &window);
void save(const MainWindow &window);

// The window's normal size before anything is kept: the size it was designed at
// (1026 x 623), made smaller where `screen` leaves less room beside a window
// manager's frame (up to 12 px each side, 48 px for the title bar), so that a
// window taken out of its maximized state never reaches past a 1024-pixel
// screen.
QSize firstSize(const QScreen *screen);

} // namespace WindowMemory
