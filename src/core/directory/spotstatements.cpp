/*
 * Holds the SQL that writes spots and regions, together with the values bound to it and the way
 * back from a row to SpotFields. insertValues and updateValues both build on rowValues, so an
 * added and an edited spot are stored alike. Reading depends on order: fieldColumns sets the
 * sequence, fieldsFrom picks from it by number, and ofRegionByName puts its own columns around it.
 */
#include "core/directory/spotstatements.h"

#include "core/database/connection.h"
#include "core/directory/spotpositions.h"
#include "core/text/pinyininitials.h"

namespace SpotStatements {

namespace {
// The values a spot's row is written with; the two statements that write it
// name the water's parameter differently.
SqlParams rowValues(const QString &regionKey, const QString &nameParameter, const QString &managingBody,
                    const SpotFields &spot)
{
    // The parameter names must match those in insertSpot and updateSpot. The short code is worked
    // out from the name here, so a renamed spot gets a new one. The region is stored by key and
    // the position not at all: `spot.region` and `spot.position` are not read.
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

// Gives the statement to run, not the key. Run it on the connection that did the insert, before
// anything else is inserted there.
QString lastInsertedKey(const Connection &connection)
{
    // The server hands keys out from the table's key sequence, the last of
    // which in this session is the one inserted last.
    return connection.isServer() ? QStringLiteral("select lastval()") : QStringLiteral("select last_insert_rowid()");
}

QString fieldColumns()
{
    // fieldsFrom reads these by place, so a change of order here needs the same change there.
    return QStringLiteral("fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, fish.phone, fish.yq, "
                          "fish.bz");
}

SpotFields fieldsFrom(const Statement &statement, int first)
{
    const auto t = [&](int column) { return statement.text(first + column); };
    // The values follow the member order of SpotFields, not the column order, so the numbers jump:
    // contact is column 4, while the managing body, column 2, comes near the end. The position is
    // left unset.
    return {{}, t(0), t(1), t(4), t(5), t(6), t(3), t(2), t(7)};
}

QHash<QString, QList<StoredSpot>> ofRegionByName(Connection &connection, const QString &regionId)
{
    QHash<QString, QList<StoredSpot>> byName;
    // With their positions where the directory has them.
    const bool positions = SpotPositions::tableExists(connection);
    // Columns 0 and 1 are the key and date, 2 to 9 the fields, 10 and 11 the position. The two
    // nulls keep that count without a position table, and the left join keeps spots that have no
    // position.
    Statement spots(connection,
                    QStringLiteral("select fish.ID, fish.add_time, %1, %2 from fish %3 where fish.qyid = :qyid "
                                   "order by fish.ID")
                        .arg(fieldColumns(),
                             positions ? QStringLiteral("p.longitude, p.latitude") : QStringLiteral("null, null"),
                             positions ? QStringLiteral("left join fish_position p on p.fish_id = fish.ID")
                                       : QString()),
                    {{QStringLiteral("qyid"), regionId}});
    while (spots.next()) {
        StoredSpot spot{spots.text(0), fieldsFrom(spots, 2), spots.text(1)};
        spot.fields.position = SpotPositions::fromCells(spots.row().cell(10), spots.row().cell(11));
        // Only the hash key is trimmed; the spot keeps its name as stored. Names that differ just
        // in outer blanks share one list, so look up with a trimmed name.
        byName[spot.fields.name.trimmed()].append(spot);
    }
    return byName;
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
    // "rs" is what updateSpot calls the name. The managing body comes from the spot itself here,
    // whereas insertValues has the caller pass it.
    SqlParams values = rowValues(regionKey, QStringLiteral("rs"), spot.managingBody, spot);
    values.append({QStringLiteral("id"), spotId});
    return values;
}

} // namespace SpotStatements
