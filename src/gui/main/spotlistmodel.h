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

// The spot grid's model: the rows of the list on show, read-only. A new list
// arrives in blocks: its first rows replace the list shown, later ones are
// added at the end, and until it is complete the list shown before is kept,
// so that a stopped or failed read can put it back.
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
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<GridColumn> &columns() const { return m_columns; }
    // The rows on show, with every column of their statement.
    const RowSet &rows() const { return m_rows; }
    // A column of a row on show by the statement's name for it; empty text
    // when there is no such row or column.
    QString text(int row, const QString &column) const;

    // A new list with these columns is on its way.
    void beginList(const QStringList &columnNames);
    void addRows(std::shared_ptr<const RowBlock> block);
    // The new list is complete (and shown, even when it has no rows).
    void endList();
    // The new list was stopped or failed: the list shown before comes back.
    void abandonList();
    // Whether the rows on show are those of a list still being read.
    bool showsIncompleteList() const { return m_incomplete; }

private:
    void showList(RowSet rows);
    void mapFields();

    QList<GridColumn> m_columns;
    QList<int> m_fieldOf; // per grid column: result column, or -1
    RowSet m_rows;
    // The list being read, until its first rows replace the shown one.
    RowSet m_coming;
    bool m_listComing = false;
    bool m_incomplete = false;
    // The last complete list, kept while a newer one is being read.
    RowSet m_complete;
};
