#include "core/import/existingspots.h"

#include "core/database/statement.h"

QString ExistingSpots::find(const QString &regionId, const QString &name)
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
    return region->value(name);
}
