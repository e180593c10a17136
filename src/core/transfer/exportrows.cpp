/*
 * Streams a list query row by row: the cells are rearranged into a fixed column order in one
 * reused buffer, which goes to the caller's writer before the next row is fetched. Column
 * positions are looked up once, ahead of the loop. The list and both region lookups run on the
 * same connection, so the transaction opened around them covers all three.
 */
#include "core/transfer/exportrows.h"

#include "core/database/transaction.h"
#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/database/statement.h"
#include "core/directory/spotcolumns.h"
#include "core/directory/spotlist.h"
#include "core/transfer/spotregions.h"

#include <array>

namespace ExportRows {

namespace {

constexpr int kGridColumns = int(std::size(kSpotColumns));
static_assert(kGridColumns + 1 == kColumns);
constexpr int kProgressEvery = 1000;

int readRows(Connection &connection, const ListRequest &list, const Progress &progress,
             const std::function<void(const QList<QByteArrayView> &)> &writeRow)
{
    SpotRegions regions(connection);
    Statement statement(connection, list.sql, list.params);
    std::array<int, kGridColumns> fieldOf{};
    for (int c = 0; c < kGridColumns; ++c)
        fieldOf[std::size_t(c)] = statement.columnIndex(QLatin1String(kSpotColumns[c].field));
    const int regionColumn = statement.columnIndex(QStringLiteral("qyid"));
    const int spotColumn = statement.columnIndex(SpotList::kIdColumn);
    QList<QByteArrayView> cells(kColumns);
    int rows = 0;
    while (statement.next()) {
        const RowReader &row = statement.row();
        for (int c = 0; c < kGridColumns; ++c) {
            const int f = fieldOf[std::size_t(c)];
            cells[c] = f >= 0 ? row.cell(f) : QByteArrayView();
        }
        // The row's own region key comes first because the spot key makes SpotRegions read all of
        // fish on first use.
        cells[kGridColumns] = regionColumn >= 0 ? regions.pathOfRegion(row.cell(regionColumn))
                              : spotColumn >= 0 ? regions.pathOfSpot(row.cell(spotColumn))
                                                : QByteArrayView();
        writeRow(cells);
        ++rows;
        // Asked after rows 1000, 2000 and so on, so a list of 999 rows never asks.
        if (progress && rows % kProgressEvery == 0 && !progress(rows))
            throw StatementCancelled();
    }
    return rows;
}

} // namespace

int each(Connection &connection, const ListRequest &list, const Progress &progress,
         const std::function<void(const QList<QByteArrayView> &)> &writeRow)
{
    // SQLite does not nest BEGIN, so a caller's open transaction is used and left for the caller
    // to end.
    if (connection.inTransaction())
        return readRows(connection, list, progress, writeRow);
    Transaction transaction(connection);
    const int rows = readRows(connection, list, progress, writeRow);
    transaction.commit();
    return rows;
}

} // namespace ExportRows
