#pragma once

#include <QTableView>

class SpotListModel;

// The spot grid: a read-only, row-selecting view of the spot list. Its
// current row is the current spot, the one every spot command acts on. Only
// the title of the "加入时间" column sorts: each click flips its marker and
// asks for the list to be ordered that way.
class SpotGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kSortColumn = 7;

    explicit SpotGrid(QWidget *parent = nullptr);

    SpotListModel *spotModel() const { return m_model; }

    // The current row, -1 for none.
    int currentRow() const;
    // Makes a row current (clamped to the rows there are) and shows it; -1
    // leaves no row current.
    void makeRowCurrent(int row);

    Qt::SortOrder sortMarker() const { return m_sortMarker; }
    void setSortMarker(Qt::SortOrder order);

signals:
    // A left button pressed and released on the same cell.
    void cellClicked(int column);
    // A right-button press on the grid.
    void rightPressed();
    // A click on the "加入时间" title, with the order its marker now shows.
    void addTimeSortRequested(bool descending);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onTitleClicked(int section);

    SpotListModel *m_model = nullptr;
    Qt::SortOrder m_sortMarker = Qt::AscendingOrder;
    QPersistentModelIndex m_pressed;
};
