#pragma once

#include <QHash>
#include <QString>

class Connection;

// The spots a region already holds, by name, for telling an imported row
// that repeats one: the spots of a region are read once, when a row first
// names it, and kept. So the answer is always about the directory as it was
// before the import wrote anything in that region (rows the import adds are
// never taken for spots that were there), and memory grows with the spots of
// the regions a file names, never with the file.
//
// Names are compared as stored (no blanks taken off); when a region holds
// several spots of one name, the first in key order is the one found.
class ExistingSpots {
public:
    explicit ExistingSpots(Connection &connection) : m_connection(connection) {}

    // The key of the spot called `name` in the region with key `regionId`;
    // empty when there is none. A name that fills a workbook cell also finds
    // the spot whose longer name the cell was cut from (WorkbookText::
    // wasCutFrom), and `name` becomes that whole name. Throws DatabaseError.
    QString find(const QString &regionId, QString &name);

private:
    Connection &m_connection;
    QHash<QString, QHash<QString, QString>> m_byRegion;
};
