#pragma once

#include "core/import/importdecision.h"
#include "core/import/importedrow.h"

#include <QAbstractTableModel>
#include <QList>

// The preview's table: the rows of an imported file that are kept for
// display (ImportPreview::kKeptRows at most), each with its status, what
// will become of it under the user's choices, and its fields as they would
// be stored.
class ImportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NumberColumn, StatusColumn, ResultColumn, FirstFieldColumn };

    explicit ImportRowsModel(QObject *parent = nullptr);

    void clear();
    void append(const QList<ImportedRow> &rows);
    // What becomes of Duplicate and MissingRegion rows depends on these.
    void setChoices(const ImportChoices &choices);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString fieldText(const ImportedRow &row, int field) const;

    QList<ImportedRow> m_rows;
    ImportChoices m_choices;
};
