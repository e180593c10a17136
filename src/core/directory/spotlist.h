#pragma once

#include "core/database/listrequest.h"

// The lists of spots the grid shows, each one statement over `fish`: the
// first list, what a region click shows, a search, and any of them ordered
// by the date a spot was added.
namespace SpotList {

inline const QString kIdColumn = QStringLiteral("id");
inline const QString kNameColumn = QStringLiteral("reservoir");
inline const QString kRemarksColumn = QStringLiteral("bz");
inline const QString kAddressColumn = QStringLiteral("address");
inline const QString kAddTimeColumn = QStringLiteral("add_time");

// The list the main window opens with: every spot, its columns in grid order.
ListRequest firstList();
// What a region click shows: every spot; the spots of one region; the spots
// whose managing body contains a region's name.
ListRequest everySpot();
ListRequest byRegion(const QString &regionId);
ListRequest byManagingBody(const QString &regionName);
// Spots whose name or short code contains `text`; "%" and "_" in it are
// wildcards.
ListRequest search(const QString &text);
// The same list ordered by the date a spot was added: dates first, earliest
// (or latest) first, text that is no date after them, equal dates in the
// order the rows are stored. Only for lists that have the date column.
ListRequest sortedByAddTime(const ListRequest &list, bool descending);

} // namespace SpotList
