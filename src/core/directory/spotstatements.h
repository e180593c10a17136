#pragma once

#include "core/database/statement.h"
#include "core/directory/spotfields.h"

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

// The values of insertSpot: the fields, `managingBody` as it is to be
// stored, the short code worked out from the name, and `addedDate`
// ("yyyy-m-d").
SqlParams insertValues(const QString &regionKey, const QString &managingBody, const SpotFields &spot,
                       const QString &addedDate);
// The values of updateSpot for the spot with key `spotId`.
SqlParams updateValues(const QString &spotId, const QString &regionKey, const SpotFields &spot);

} // namespace SpotStatements
