#pragma once

#include "core/transfer/chosenrows.h"

#include <QTableView>

class SpotListModel;

// The spot grid: a read-only view of the spot list that selects whole rows,
// one or many (Shift and Ctrl with a click or the arrow keys, Ctrl+A for
// all). Its current row is the current spot, the one every command on a spot
// acts on; the commands on many rows take the selected ones. A
// click on a column's title asks for the list in that column's order,
// ascending first and then the other way each time; the title's marker
// shows the order of the list on show, set by whoever reads the list.
// A double click on a row asks to open it; the menu key and Shift+F10 ask
// for the menu at the current row.
class SpotGrid : public QTableView {
    Q_OBJECT
public:
    explicit SpotGrid(QWidget *parent = nullptr);

    SpotListModel *spotModel() const { return m_model; }

    // The current row, -1 for none.
    int currentRow() const;
    // A column of the current row, by the statement's name for it; empty
    // when no row is current.
    QString currentText(const QString &column) const;
    // Makes a row current (clamped to the rows there are) and shows it; -1
    // leaves no row current.
    void makeRowCurrent(int row);
    // The selected rows, or the current one when none is selected, as ranges.
    ChosenRows chosenRows() const;

    // Puts the marker on the column's title (-1 for none) in `order`.
    void setSortMarker(int column, Qt::SortOrder order);
    // Where the marker is (-1 for none) and which way it points.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortMarker; }
    // The grid column that shows a statement's column; -1 for none.
    int columnOf(const QString &field) const;

signals:
    // The menu at `where` (global coordinates): at the pointer after a
    // right-button press; after the menu key or Shift+F10, under the
    // current row's first visible cell, or at the grid's top left.
    void menuRequested(const QPoint &where);
    // A click on a column's title: that column's order is wanted.
    void sortRequested(int column, Qt::SortOrder order);
    // A double click on a row.
    void openRequested();
    // The title marker moved or turned.
    void sortMarkerChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onTitleClicked(int section);
    QPoint menuPosition() const;

    SpotListModel *m_model = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortMarker = Qt::AscendingOrder;
};
