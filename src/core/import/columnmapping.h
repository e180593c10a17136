#pragma once

#include "core/import/importfield.h"

#include <QList>
#include <QStringList>

// Which spot field each column of a file fills, found from the title row and
// open to change by the user. A plain value: copy it, change it, compare it.
//
// Titles are matched after taking out blanks (half- and full-width) and
// marks around them ("*名称：" reads as "名称"), with ASCII letters in either
// case and full-width letters as their plain forms. The export's own titles
// match first; then common other titles (名称, 水域, 地址, 电话, 手机, 区域,
// 地区, 说明, 日期, ...). Each field is filled from one column at most: when
// several columns match a field, the first with the export's own title wins,
// else the first one; the others stay unmatched.
class ColumnMapping {
public:
    ColumnMapping() = default;
    static ColumnMapping fromTitles(const QStringList &titles);
    // The field a title matches on its own, None when it matches none.
    static ImportField fieldForTitle(const QString &title);

    const QStringList &titles() const { return m_titles; }
    int columnCount() const { return int(m_fields.size()); }
    ImportField fieldOf(int column) const { return m_fields.value(column, ImportField::None); }
    // The column that fills `field`, -1 when none does.
    int columnOf(ImportField field) const { return field == ImportField::None ? -1 : int(m_fields.indexOf(field)); }
    // Gives `column` to `field`; a column that filled that field before is
    // left unmatched. None unmatches the column.
    void setField(int column, ImportField field);
    // Columns that fill no field (reported to the user), in order.
    QList<int> unmatchedColumns() const;
    // How many columns fill a field: a row of titles matches several, a
    // caption row above them ("会员钓场名录") none.
    int matchedCount() const { return columnCount() - int(unmatchedColumns().size()); }

    // The cell of `cells` that fills `field`; empty when no column does or
    // the row is shorter.
    QString value(const QStringList &cells, ImportField field) const { return cells.value(columnOf(field)); }

    friend bool operator==(const ColumnMapping &, const ColumnMapping &) = default;

private:
    QStringList m_titles;
    QList<ImportField> m_fields;
};
