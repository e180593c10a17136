#include "core/directory/spotstatements.h"

#include "core/text/pinyininitials.h"

namespace SpotStatements {

namespace {
// The values a spot's row is written with; the two statements that write it
// name the water's parameter differently.
SqlParams rowValues(const QString &regionKey, const QString &nameParameter, const QString &managingBody,
                    const SpotFields &spot)
{
    return {{QStringLiteral("qyid"), regionKey},
            {nameParameter, spot.name},
            {QStringLiteral("scale"), spot.scale},
            {QStringLiteral("manage"), managingBody},
            {QStringLiteral("address"), spot.address},
            {QStringLiteral("connect"), spot.contact},
            {QStringLiteral("phone"), spot.phone},
            {QStringLiteral("yq"), spot.fishSituation},
            {QStringLiteral("bz"), spot.remarks},
            {QStringLiteral("jm"), PinyinInitials(spot.name)}};
}
} // namespace

QString insertSpot()
{
    return QStringLiteral("insert into fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, "
                          "jm, add_time) values (:qyid, :reservoir, :scale, :manage, :address, :connect, "
                          ":phone, :yq, :bz, :jm, :add_time)");
}

QString updateSpot()
{
    return QStringLiteral("update fish set qyid = :qyid, reservoir = :rs, scale = :scale, manage = :manage, "
                          "address = :address, connect = :connect, phone = :phone, yq = :yq, bz = :bz, "
                          "jm = :jm where ID = :ID");
}

QString insertRegion()
{
    return QStringLiteral("insert into qy (qy,pid) values (:qy,:pid)");
}

SqlParams insertValues(const QString &regionKey, const QString &managingBody, const SpotFields &spot,
                       const QString &addedDate)
{
    SqlParams values = rowValues(regionKey, QStringLiteral("reservoir"), managingBody, spot);
    values.append({QStringLiteral("add_time"), addedDate});
    return values;
}

SqlParams updateValues(const QString &spotId, const QString &regionKey, const SpotFields &spot)
{
    SqlParams values = rowValues(regionKey, QStringLiteral("rs"), spot.managingBody, spot);
    values.append({QStringLiteral("id"), spotId});
    return values;
}

} // namespace SpotStatements
