#pragma once

#include "core/database/rowset.h"
#include "core/directory/recyclebin.h"

#include <QAbstractTableModel>

// The recycle bin's entries as its dialog lists them (RecycleBin::contents):
// name, kind, where it was and when it was deleted, read-only.
class BinEntriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Kind, Place, DeletedAt, ColumnCount };

    explicit BinEntriesModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void showRows(RowSet rows);
    // The entry on row `row`, as the bin takes it back.
    BinItem entry(int row) const;
    QString name(int row) const { return m_rows.text(row, 2); }

private:
    RowSet m_rows;
};
