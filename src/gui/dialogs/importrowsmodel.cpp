/*
 * Presents the checked rows of an import as a flat table: row number, status, the effect of
 * importing, then the fields. Rows arrive in batches through append() while the file is read, and
 * clear() empties the table for a new reading. The effect is not stored but worked out from the
 * row and the current choices each time data() is asked, so setChoices() needs no pass over the
 * rows.
 */
#include "gui/dialogs/importrowsmodel.h"

#include "core/import/importfield.h"
#include "core/directory/regionpath.h"
#include "gui/showntext.h"

#include <QBrush>
#include <QColor>

namespace {

QString statusName(ImportStatus status)
{
    // In the order of ImportStatus.
    static const QString kNames[] = {QStringLiteral("新增"), QStringLiteral("相同"), QStringLiteral("区域不存在"),
                                     QStringLiteral("无效"), QStringLiteral("不是钓场")};
    return kNames[int(status)];
}

// What the row will do: "将新增", "将更新：" with each field's old and new
// value, "将新建区域“…”" (and where, for a name without a path), or why it is
// skipped.
QString resultText(const ImportedRow &row, const ImportChoices &choices)
{
    const ImportDecision decision = ImportDecision::of(row, choices);
    // The notes about an unreadable date and about filled-in cells can both apply; they follow one
    // another after the text for a row to add.
    QString note =
        row.dateUnreadable ? QStringLiteral("（%1）").arg(ImportDecision::unreadableDateKeptMessage()) : QString();
    if (row.filledIn)
        note += QStringLiteral("（空白处按统一填写的内容）");
    switch (decision.outcome) {
    case ImportReport::Outcome::Added:
        if (!decision.createsRegion)
            return QStringLiteral("将新增") + note;
        // A region named without a path has no place of its own in the tree, so the text also says
        // where it will be made. Otherwise the missing names are joined into a path.
        if (row.namesBareNewRegion())
            return QStringLiteral("将在%1新建区域“%2”")
                       .arg(ImportDecision::bareRegionPlace(choices), row.region.missingNames.value(0))
                   + note;
        return QStringLiteral("将新建区域“%1”").arg(RegionPath::join(row.region.missingNames)) + note;
    case ImportReport::Outcome::Updated: {
        QStringList changes;
        // The three values go into one arg() call, so a “%3” inside an old value stays as it is.
        for (const FieldChange &change : row.changes)
            changes.append(QStringLiteral("%1“%2”→“%3”").arg(importFieldTitle(change.field), change.before, change.after));
        return QStringLiteral("将更新：") + changes.join(QStringLiteral("；"));
    }
    case ImportReport::Outcome::Skipped:
        // Leaves the switch for the text below, which gives the reason for skipping.
        break;
    }
    return QStringLiteral("跳过：") + decision.reason;
}

} // namespace

ImportRowsModel::ImportRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

void ImportRowsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ImportRowsModel::append(const QList<ImportedRow> &rows)
{
    // With no rows the last index below would come before the first, which beginInsertRows() does
    // not allow.
    if (rows.isEmpty())
        return;
    // The range includes its last row: with 3 rows present and 2 arriving it is 3 to 4.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

void ImportRowsModel::setChoices(const ImportChoices &choices)
{
    m_choices = choices;
    // Just the result column depends on the choices, so the views need to fetch nothing else
    // again. An empty table has no last row to name.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ResultColumn), index(rowCount() - 1, ResultColumn));
}

int ImportRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a table have no children; the same holds for the
    // columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FirstFieldColumn + kExportFieldCount;
}

// The date, the region and the coordinates are not plain text members and are handled first. A
// region without parsed names falls through to the text held in the fields.
QString ImportRowsModel::fieldText(const ImportedRow &row, int field) const
{
    if (ImportField(field) == ImportField::AddedDate)
        return row.addedDate;
    if (ImportField(field) == ImportField::Region && !row.region.names.isEmpty())
        return RegionPath::join(row.region.names);
    if (ImportField(field) == ImportField::Longitude)
        return row.fields.position ? row.fields.position->longitudeText() : QString();
    if (ImportField(field) == ImportField::Latitude)
        return row.fields.position ? row.fields.position->latitudeText() : QString();
    // The table of member pointers is indexed by the field's number, so its order must match
    // ImportField.
    return row.fields.*kImportFieldMembers[field];
}

QVariant ImportRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ImportedRow &r = m_rows.at(index.row());
    // The colour applies to the whole row, whichever column is asked for.
    if (role == Qt::ForegroundRole && r.status == ImportStatus::Invalid)
        return QBrush(QColor(0xb0, 0x20, 0x20));
    if (role == Qt::ForegroundRole && r.status == ImportStatus::NotASpot)
        return QBrush(QColor(0x70, 0x70, 0x70));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const int column = index.column();
    // The columns after the three fixed ones map to fields by their distance from
    // FirstFieldColumn: column 5 is field 2.
    const QString text = column == NumberColumn   ? QString::number(r.number)
                         : column == StatusColumn ? statusName(r.status)
                         : column == ResultColumn ? resultText(r, m_choices)
                                                  : fieldText(r, column - FirstFieldColumn);
    // A tooltip would take text that looks like markup for markup.
    return role == Qt::ToolTipRole ? QVariant(ShownText::plainToolTip(text)) : QVariant(text);
}

QVariant ImportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // In the order of Column; a column added before FirstFieldColumn needs a title here.
    static const QString kTitles[] = {QStringLiteral("行号"), QStringLiteral("状态"), QStringLiteral("导入时")};
    return section < FirstFieldColumn ? kTitles[section] : importFieldTitle(ImportField(section - FirstFieldColumn));
}
