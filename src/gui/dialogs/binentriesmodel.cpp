/*
 * Serves a table view from one RowSet, which showRows replaces as a whole. The cells and entry()
 * read it through the Result positions, whose order differs from the view's columns: the name is
 * column 0 but field 2.
 */
#include "gui/dialogs/binentriesmodel.h"

#include "gui/showntext.h"

namespace {
// The columns of RecycleBin::contents.
enum Result { KindField, BinKeyField, NameField, PlaceField, DeletedAtField };
} // namespace

int BinEntriesModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no rows beneath them.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

void BinEntriesModel::showRows(RowSet rows)
{
    beginResetModel();
    // The swap lies between the reset calls, so that views give up their indexes into the old
    // rows; those are released only once the reset has ended.
    RowSet old = std::exchange(m_rows, std::move(rows));
    endResetModel();
    old.releaseElsewhere();
}

BinItem BinEntriesModel::entry(int row) const
{
    // A kind other than kSpotKind counts as a region.
    const bool spot = m_rows.text(row, KindField) == RecycleBin::kSpotKind;
    return BinItem::inBin(spot ? BinItem::Kind::Spot : BinItem::Kind::Region, m_rows.text(row, BinKeyField));
}

QVariant BinEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    switch (index.column()) {
    case Name:
        return ShownText::forView(m_rows, index.row(), NameField, role);
    case Kind:
        return entry(index.row()).kind == BinItem::Kind::Spot ? QStringLiteral("钓场") : QStringLiteral("区域");
    case Place:
        return ShownText::forView(m_rows, index.row(), PlaceField, role);
    case DeletedAt: {
        const QDateTime when = RecycleBin::deletedAt(m_rows.text(index.row(), DeletedAtField));
        // A time that cannot be read shows its stored text instead of an empty cell.
        return when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                              : ShownText::forView(m_rows, index.row(), DeletedAtField, role);
    }
    }
    return {};
}

QVariant BinEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char16_t *const kTitles[] = {u"名称", u"类别", u"原所在区域", u"删除时间"};
    // The range is tested before kTitles is indexed, so its titles must match Column in number and
    // order.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf16(kTitles[section]);
}
