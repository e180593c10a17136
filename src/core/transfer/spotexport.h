#pragma once

#include <QString>
#include <functional>

class Connection;
struct ListRequest;

// Writes out a list of spots: every row its statement gives (not only the rows
// read so far), in the list's order, the nine columns under their Chinese
// titles. `.xlsx` files are Excel workbooks (a bold, frozen title row, column
// widths from the grid's, text cells, the sheet named after what produced the
// list); anything else is CSV (see CsvText). Rows are streamed, so memory stays
// bounded however long the list. The file is written under a temporary name
// beside the target and renamed only when complete: a cancelled or failed
// export leaves no file and never replaces the target before it is whole.
namespace SpotExport {

enum class Format { Csv, Xlsx };
Format formatFor(const QString &path);

// A sheet name a workbook accepts: at most 31 characters, none of []:*?/\.
QString sheetName(const QString &title);

// Called every so often with the rows written so far; false cancels.
using Progress = std::function<bool(int rowsWritten)>;

// Runs `list` on `connection` and writes its rows to `path`. Returns the
// number of spots written; throws DatabaseError on failure and
// StatementCancelled when cancelled.
int write(Connection &connection, const ListRequest &list, const QString &path, const QString &title,
          const Progress &progress = {});

} // namespace SpotExport
