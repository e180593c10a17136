#pragma once

#include <QList>
#include <QString>
#include <functional>

class Connection;
struct ChosenRows;
struct ListRequest;

// Writes out a list of spots: every row its statement gives (not only the rows
// read so far), in the list's order, the grid's nine columns, the region each
// spot lies in (所属区域, its path from the top of the tree as RegionPath
// writes it) and its position (经度, 纬度; empty for none), under their
// Chinese titles. `.gpx` and `.kml` files get the spots that have a position
// as waypoints (WaypointText: the name, the other fields as the
// description), the others are counted. `.xlsx` files are Excel
// workbooks (a bold, frozen title row, column widths from the grid's, text
// cells but for 加入时间, which is a date cell wherever the stored text is a
// date; the sheet named after what produced the list); anything else is CSV
// (see CsvText). Rows are streamed, so memory stays bounded however long the
// list. The file is written under a temporary name beside the target
// (PartialFile) and renamed only when complete: a cancelled or failed export
// leaves no file and never replaces the target before it is whole. The
// directory file itself is never a target.
namespace SpotExport {

// Called every so often with the rows written so far; false cancels.
using Progress = std::function<bool(int rowsWritten)>;

// A workbook cell whose value was longer than a cell holds and was cut.
struct CutCell {
    int sheetRow; // as the spreadsheet numbers it: the titles are row 1
    int column;
};

struct Result {
    int spots = 0;
    // The first cut cells, in order, and how many there were in all.
    QList<CutCell> cutCells;
    int cutCellCount = 0;
    // A waypoint file: the spots left out for having no position.
    int withoutPosition = 0;

    // What the user is told about the cut cells; empty when none was cut.
    QString notice() const;
};

// Whether `path` names a GPX or KML file.
bool isWaypointFile(const QString &path);

// Runs `list` on `connection` and writes its rows to `path`. Throws
// DatabaseError on failure (a target that is the directory open on
// `connection` included) and StoppedOnRequest when cancelled.
Result write(Connection &connection, const ListRequest &list, const QString &path, const QString &title,
             const Progress &progress = {});

// Writes the chosen rows, as they are on show and in their order, to `path`
// the same way; their regions are read on `connection`.
Result writeRows(Connection &connection, const ChosenRows &chosen, const QString &path, const QString &title,
                 const Progress &progress = {});

} // namespace SpotExport
