#pragma once

#include "core/directory/spotstatements.h"

// The spots a region already holds, by name, for telling an imported row
// that repeats one: the spots of a region are read once, when a row first
// names it, and kept. So the answer is always about the directory as it was
// before the import wrote anything in that region (rows the import adds are
// never taken for spots that were there), and memory grows with the spots of
// the regions a file names, never with the file.
//
// Names are compared without blanks around them; a region may hold several
// spots of one name, all of which are handed back, in key order.
class ExistingSpots {
public:
    explicit ExistingSpots(Connection &connection) : m_connection(connection) {}

    // The spots called `name` in the region with key `regionId`. A name that
    // fills a workbook cell also finds the spots whose longer name the cell
    // was cut from (WorkbookText::wasCutFrom), and `name` becomes that whole
    // name. Throws DatabaseError.
    QList<StoredSpot> named(const QString &regionId, QString &name);

private:
    Connection &m_connection;
    QHash<QString, QHash<QString, QList<StoredSpot>>> m_byRegion;
};
