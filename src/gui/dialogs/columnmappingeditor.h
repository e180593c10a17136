#pragma once

#include "core/import/columnmapping.h"

#include <QList>
#include <QScrollArea>

class QComboBox;

// The matching of an imported file's columns, open to change: each column's
// title with a box of the fields it can fill ("不导入" for none). Giving a
// field to a column takes it from the column that had it. At most
// kShownColumns columns are offered; any beyond keep the matching their
// titles gave, and a note says so.
class ColumnMappingEditor : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kShownColumns = 100;
    // Characters of a title shown.
    static constexpr int kTitleLength = 40;

    explicit ColumnMappingEditor(QWidget *parent = nullptr);

    void setMapping(const ColumnMapping &mapping);
    // The box of the file's column `column`; null when not offered.
    QComboBox *boxForColumn(int column) const { return m_boxes.value(column); }

signals:
    // The user gave a column another field.
    void mappingChanged(const ColumnMapping &mapping);

private:
    void rebuild();
    void showMapping();

    ColumnMapping m_mapping;
    QWidget *m_area;
    QList<QComboBox *> m_boxes;
};
