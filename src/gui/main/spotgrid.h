#pragma once

#include <QTableView>

class Query;
class SpotListModel;

// The spot grid: a read-only, row-selecting view of the spot list whose
// current row follows the list's current row and back. Only the title of the
// "加入时间" column sorts: each click flips its marker and asks for the list
// to be ordered that way.
class SpotGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kSortColumn = 7;

    explicit SpotGrid(QWidget *parent = nullptr);

    void setQuery(Query *spots);
    Query *query() const { return m_query; }
    SpotListModel *spotModel() const { return m_model; }

    Qt::SortOrder sortMarker() const { return m_sortMarker; }
    void setSortMarker(Qt::SortOrder order);

signals:
    // A left button pressed and released on the same cell.
    void cellClicked(int column);
    // A right-button press on the grid.
    void rightPressed();
    // Ctrl+Delete.
    void deleteRowRequested();
    // A click on the "加入时间" title, with the order its marker now shows.
    void addTimeSortRequested(bool descending);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onTitleClicked(int section);
    void followQuery(int row);

    Query *m_query = nullptr;
    SpotListModel *m_model = nullptr;
    Qt::SortOrder m_sortMarker = Qt::AscendingOrder;
    bool m_syncing = false;
    QPersistentModelIndex m_pressed;
};
