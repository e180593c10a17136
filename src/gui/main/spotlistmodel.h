#pragma once

#include "core/database/rowset.h"

#include <QAbstractTableModel>
#include <QList>

// One grid column: the result column it shows, its title, width and whether
// the title is centred.
struct GridColumn {
    QString field;
    QString title;
    int width;
    bool centredTitle;
};

// The spot grid's model: the rows on show, read-only. Which rows those are
// (the list on show, or the first rows of the one on its way) is for
// ShownSpots to say.
class SpotListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A cell's whole value; DisplayRole gives a bounded prefix of it.
    static constexpr int FullTextRole = Qt::UserRole;

    explicit SpotListModel(QList<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<GridColumn> &columns() const { return m_columns; }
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
    void mapFields();

    QList<GridColumn> m_columns;
    QList<int> m_fieldOf; // per grid column: result column, or -1
    RowSet m_rows;
};
