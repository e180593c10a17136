#pragma once

#include "core/database/statement.h"
#include "core/directory/spotfields.h"

#include <QHash>
#include <QList>

class Connection;

// A spot as the directory stores it.
struct StoredSpot {
    QString id;
    SpotFields fields; // fields.region is left empty
    QString addedDate;
};

// The statements that write spots and regions, shared by the editors' store
// and the import, so that a spot or region the import writes is stored the
// way the editors store it.
namespace SpotStatements {

// Adds a spot; its values come from insertValues.
QString insertSpot();
// Rewrites a spot's fields (not the date it was added); its values come from
// updateValues.
QString updateSpot();
// Adds a region: `qy` its name, `pid` its parent's key.
QString insertRegion();
// The key the last row inserted on `connection` was given.
QString lastInsertedKey(const Connection &connection);

// The columns of a spot's fields but its region, in the order fieldsFrom
// reads them.
QString fieldColumns();
// The fields in `statement`'s columns from `first` on, in fieldColumns'
// order; the region is left empty.
SpotFields fieldsFrom(const Statement &statement, int first);
// The spots of the region with key `regionId` by their name without blanks
// around it, those of one name in key order. Throws DatabaseError.
QHash<QString, QList<StoredSpot>> ofRegionByName(Connection &connection, const QString &regionId);

// The values of insertSpot: the fields, `managingBody` as it is to be
// stored, the short code worked out from the name, and `addedDate`
// ("yyyy-m-d").
SqlParams insertValues(const QString &regionKey, const QString &managingBody, const SpotFields &spot,
                       const QString &addedDate);
// The values of updateSpot for the spot with key `spotId`.
SqlParams updateValues(const QString &spotId, const QString &regionKey, const SpotFields &spot);

} // namespace SpotStatements
