#include "core/import/existingspots.h"

#include "core/transfer/workbooktext.h"

QList<StoredSpot> ExistingSpots::named(const QString &regionId, QString &name)
{
    auto region = m_byRegion.find(regionId);
    if (region == m_byRegion.end())
        region = m_byRegion.insert(regionId, SpotStatements::ofRegionByName(m_connection, regionId));
    const QList<StoredSpot> found = region->value(name.trimmed());
    if (!found.isEmpty() || name.size() < WorkbookText::kMaxCellCharacters - 1)
        return found;
    // A name a workbook cell cut is the spot it was cut from, under its
    // whole name, so that writing the row never cuts the stored one.
    for (auto spots = region->cbegin(); spots != region->cend(); ++spots) {
        if (WorkbookText::wasCutFrom(name, spots.key())) {
            name = spots.key();
            return spots.value();
        }
    }
    return {};
}
