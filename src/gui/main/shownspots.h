#pragma once

#include "gui/main/shownlist.h"

#include <QObject>
#include <functional>
#include <optional>

class DirectorySession;
class SpotGrid;

// The list of spots in the grid: reads each list through a ShownList into
// the grid's model, and keeps the grid's current row where the user expects
// it: the first row of a new list, the same spot (or the same place) when a
// list is read again after a change, the last row after 末条 even when that
// row is still on its way, and the row that was current when a stopped read
// puts the list before back. Once an order is asked for, every list is read
// in it (a region's, a search, a refresh), and the grid's title marker
// shows the order of the list on show.
class ShownSpots : public QObject {
    Q_OBJECT
public:
    // Lists are read from `session`'s file; a failure is shown over `window`.
    ShownSpots(SpotGrid *grid, DirectorySession *session, QWidget *window, QObject *parent = nullptr);

    ShownList &list() { return m_list; }
    bool isLoading() const { return m_list.isLoading(); }
    const ListRequest &request() const { return m_list.current().request; }
    const QString &title() const { return m_list.current().title; }

    // Reads `request` into the grid; `done` runs with the number of rows
    // each time this list is complete: now, and after every refresh or new
    // order of it (it writes the status line, so that the line never keeps a
    // count or a spot that the list has lost). The spot with key
    // `currentSpotId` becomes current where the list holds it, else the first row.
    void show(const ListRequest &request, const QString &title, std::function<void(int rows)> done = {},
              const QString &currentSpotId = {});
    // Reads the list again; the spot with key `spotId` stays current where
    // it is still listed, else row `row` becomes current (after a delete,
    // the one that followed the removed row), or the last row when the list
    // got shorter.
    void refresh(const QString &spotId, int row = 0);
    // Reads the list again ordered by one of its columns (SpotList::sortedBy),
    // the current spot staying current; later lists come in that order too.
    void setOrder(const QString &column, Qt::SortOrder order);
    void showFirst();
    void showLast();

private:
    void onRowsRead(const std::shared_ptr<const RowBlock> &block, int rowsSoFar);
    void onFinished(int rows);
    void onAbandoned();
    // Reads `list` with the row holding `spotId` current, else row `row`.
    void read(ShownList::List list, const QString &spotId, int row);
    void showOrder(const ShownList::Order &order);

    SpotGrid *m_grid;
    ShownList m_list;
    // While the grid shows rows of a list on its way: the row current in the
    // list on show before they came.
    std::optional<int> m_rowBefore;
};
