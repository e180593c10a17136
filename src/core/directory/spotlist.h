#pragma once

#include "core/database/listrequest.h"

// The lists of spots the grid shows, each one statement over `fish`: the
// first list, what a region click shows, a search, and any of them ordered
// by a column.
namespace SpotList {

inline const QString kIdColumn = QStringLiteral("id");
inline const QString kNameColumn = QStringLiteral("reservoir");
inline const QString kRemarksColumn = QStringLiteral("bz");
inline const QString kAddressColumn = QStringLiteral("address");
inline const QString kAddTimeColumn = QStringLiteral("add_time");

// The list the main window opens with: every spot, its columns in grid order.
ListRequest firstList();
// What a region click shows: every spot; the spots of one region; the spots
// of a region and of every region below it, found by the regions' keys
// (whatever their managing body says).
ListRequest everySpot();
ListRequest byRegion(const QString &regionId);
ListRequest underRegion(const QString &regionId);
// Spots whose name or short code contains `text`; "%" and "_" in it are
// wildcards.
ListRequest search(const QString &text);
// The statement with its ordering line set to "ORDER BY <ordering>". A line
// that begins with "ORDER BY" (any case, leading blanks allowed) is replaced;
// otherwise the line is added at the end.
QString withOrderByLine(const QString &sql, const QString &ordering);
// The same list ordered by one of the grid's columns (a field of
// kSpotColumns). The date added by date: dates first, earliest (or latest)
// first, text that is no date after them. Any other by its text in the
// order Chinese readers expect (pinyin, through sort_key), empty text after
// the rest both ways. Equal values in the order the rows are stored. Any
// other name leaves the list as it is: no outside text reaches the statement.
ListRequest sortedBy(const ListRequest &list, const QString &column, bool descending);

} // namespace SpotList
