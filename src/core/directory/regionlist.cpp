/*
 * Asks for the whole region table and turns the rows that come back into the RegionRow list that
 * RegionForest::of() takes.
 */
#include "core/directory/regionlist.h"

#include "core/database/rowset.h"

namespace RegionList {

ListRequest everyRegion()
{
    // A server's rows in the order a file gives them.
    return {QStringLiteral("select * from qy"), {}, QStringLiteral("select * from qy\nORDER BY id")};
}

QList<RegionRow> regions(const RowSet &rows)
{
    // Looked up by name, since select * leaves the order to the table; the name's column is called
    // qy, like the table.
    const int id = rows.columnIndex(QStringLiteral("id"));
    const int parentId = rows.columnIndex(QStringLiteral("pid"));
    const int name = rows.columnIndex(QStringLiteral("qy"));
    QList<RegionRow> regions;
    regions.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        regions.append({rows.text(r, id), rows.text(r, parentId), rows.text(r, name)});
    return regions;
}

} // namespace RegionList
