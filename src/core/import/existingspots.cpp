#include "core/import/existingspots.h"

#include "core/database/statement.h"

QList<StoredSpot> ExistingSpots::named(const QString &regionId, const QString &name)
{
    auto region = m_byRegion.find(regionId);
    if (region == m_byRegion.end()) {
        QHash<QString, QList<StoredSpot>> byName;
        Statement spots(m_connection,
                        QStringLiteral("select ID, reservoir, scale, manage, address, connect, phone, yq, bz, add_time "
                                       "from fish where qyid = :qyid order by ID"),
                        {{QStringLiteral("qyid"), regionId}});
        while (spots.next()) {
            StoredSpot spot;
            spot.id = spots.text(0);
            SpotFields &f = spot.fields;
            f.name = spots.text(1);
            f.scale = spots.text(2);
            f.managingBody = spots.text(3);
            f.address = spots.text(4);
            f.contact = spots.text(5);
            f.phone = spots.text(6);
            f.fishSituation = spots.text(7);
            f.remarks = spots.text(8);
            spot.addedDate = spots.text(9);
            byName[f.name.trimmed()].append(spot);
        }
        region = m_byRegion.insert(regionId, byName);
    }
    return region->value(name.trimmed());
}
