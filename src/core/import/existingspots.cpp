#include "core/import/existingspots.h"

#include "core/database/statement.h"
#include "core/transfer/workbooktext.h"

QString ExistingSpots::find(const QString &regionId, QString &name)
{
    auto region = m_byRegion.find(regionId);
    if (region == m_byRegion.end()) {
        QHash<QString, QString> names;
        Statement spots(m_connection, QStringLiteral("select ID, reservoir from fish where qyid = :qyid order by ID"),
                        {{QStringLiteral("qyid"), regionId}});
        while (spots.next()) {
            const QString spotName = spots.text(1);
            if (!names.contains(spotName))
                names.insert(spotName, spots.text(0));
        }
        region = m_byRegion.insert(regionId, names);
    }
    const QString found = region->value(name);
    if (!found.isEmpty() || name.size() < WorkbookText::kMaxCellCharacters - 1)
        return found;
    // A name a workbook cell cut is the spot it was cut from, under its
    // whole name, so that writing the row never cuts the stored one.
    for (auto spot = region->cbegin(); spot != region->cend(); ++spot) {
        if (WorkbookText::wasCutFrom(name, spot.key())) {
            name = spot.key();
            return spot.value();
        }
    }
    return {};
}
