#include "core/import/existingspots.h"

#include "core/database/statement.h"
#include "core/transfer/workbooktext.h"

QList<StoredSpot> ExistingSpots::named(const QString &regionId, QString &name)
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
