#pragma once

#include <QByteArrayView>
#include <QList>
#include <functional>

class Connection;
struct ListRequest;

// The rows an export writes: runs a list's statement and hands on each row's
// cells in the export's columns, the grid's nine (an empty cell where the
// statement has no such column) and the spot's region path (SpotRegions).
// The list, the regions and the spots' regions are read in one read
// transaction, so they agree however the directory changes meanwhile.
namespace ExportRows {

inline constexpr int kColumns = 10;

using Progress = std::function<bool(int rowsWritten)>;

// Returns the number of rows; throws DatabaseError, or StatementCancelled
// when `progress` said false. The cells are valid during the call only.
int each(Connection &connection, const ListRequest &list, const Progress &progress,
         const std::function<void(const QList<QByteArrayView> &)> &writeRow);

} // namespace ExportRows
