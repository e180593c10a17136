#pragma once

#include "core/database/rowset.h"

#include <QAbstractTableModel>
#include <QList>

// The spot grid's model: the rows on show, read-only, in the columns of
// kSpotColumns. Which rows those are (the list on show, or the first rows of
// the one on its way) is for ShownSpots to say.
class SpotListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SpotListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The statement's name for the column a grid column shows.
    static QString field(int column);
    // Where the rows on show hold that column; -1 when they lack it.
    int resultColumn(int column) const { return m_fieldOf.value(column, -1); }
    // The rows on show, with every column of their statement.
    const RowSet &rows() const { return m_rows; }
    // A column of a row on show by the statement's name for it; empty text
    // when there is no such row or column.
    QString text(int row, const QString &column) const;

    // Shows these rows in place of the ones on show.
    void showRows(RowSet rows);
    // Adds rows at the end of those on show.
    void appendRows(std::shared_ptr<const RowBlock> block);

private:
    QList<int> m_fieldOf; // per grid column: result column, or -1
    RowSet m_rows;
};
