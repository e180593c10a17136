#pragma once

#include <QAbstractTableModel>
#include <QList>

class Query;

// One grid column: the result column it shows, its title, width and whether
// the title is centred.
struct GridColumn {
    QString field;
    QString title;
    int width;
    bool centredTitle;
};

// The spot grid's model over the spot-list query. Rows come in as the view
// asks for them (canFetchMore/fetchMore), so a long list opens as fast as its
// first rows. Read-only.
class SpotListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A cell's whole value; DisplayRole gives a bounded prefix of it.
    static constexpr int FullTextRole = Qt::UserRole;

    SpotListModel(Query *spots, QList<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    const QList<GridColumn> &columns() const { return m_columns; }

private:
    void mapFields();

    Query *m_query;
    QList<GridColumn> m_columns;
    QList<int> m_fieldOf; // per grid column: result column, or -1
    int m_rows = 0;
    bool m_changing = false;
};
