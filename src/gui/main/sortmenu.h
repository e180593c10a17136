#pragma once

#include <QMenu>

class QActionGroup;
class SpotGrid;

// 排序, the list's order from the keyboard: an entry for each of the grid's
// columns in either order, the one the grid's title marker shows checked.
// Choosing one asks for the list in that order, as a click on the title
// does; until that list is on show the check stays with the marker, and it
// follows the marker from then on, however the order was asked for.
class SortMenu : public QMenu {
    Q_OBJECT
public:
    explicit SortMenu(SpotGrid *grid, QWidget *parent = nullptr);

    QAction *entry(int column, Qt::SortOrder order) const;
    QList<QAction *> entries() const;

signals:
    void sortRequested(int column, Qt::SortOrder order);

private:
    // Checks the entry of the grid's marker, or none.
    void followMarker();

    SpotGrid *m_grid;
    QActionGroup *m_group;
};
