#include "core/directory/spotpositions.h"

#include "core/database/statement.h"

namespace SpotPositions {

bool tableExists(Connection &connection)
{
    Statement statement(connection,
                        QStringLiteral("select name from sqlite_master where type = 'table' and name = :name"),
                        {{QStringLiteral("name"), QLatin1String(kTable)}});
    return statement.next();
}

void ensureTable(Connection &connection)
{
    if (tableExists(connection))
        return;
    Statement(connection, QStringLiteral("create table if not exists fish_position (fish_id INTEGER PRIMARY KEY, "
                                         "longitude REAL NOT NULL, latitude REAL NOT NULL)"))
        .execute();
    Statement(connection, QStringLiteral("create index if not exists fish_position_latitude "
                                         "on fish_position (latitude, longitude)"))
        .execute();
}

std::optional<GeoPosition> fromCells(QByteArrayView longitude, QByteArrayView latitude)
{
    if (longitude.isEmpty() || latitude.isEmpty())
        return std::nullopt;
    bool lngOk = false, latOk = false;
    const double lng = QByteArray(longitude.data(), longitude.size()).toDouble(&lngOk);
    const double lat = QByteArray(latitude.data(), latitude.size()).toDouble(&latOk);
    if (!lngOk || !latOk)
        return std::nullopt;
    return GeoPosition::fromDegrees(lng, lat);
}

std::optional<GeoPosition> read(Connection &connection, const QString &spotId)
{
    if (!tableExists(connection))
        return std::nullopt;
    Statement statement(connection,
                        QStringLiteral("select longitude, latitude from fish_position where fish_id = :id"),
                        {{QStringLiteral("id"), spotId}});
    if (!statement.next())
        return std::nullopt;
    return fromCells(statement.row().cell(0), statement.row().cell(1));
}

void remove(Connection &connection, const QString &spotId)
{
    if (tableExists(connection))
        Statement(connection, QStringLiteral("delete from fish_position where fish_id = :id"),
                  {{QStringLiteral("id"), spotId}})
            .execute();
}

void removeOrphans(Connection &connection)
{
    Statement(connection, QStringLiteral("delete from fish_position where not exists "
                                         "(select 1 from fish where fish.id = fish_position.fish_id)"))
        .execute();
}

void write(Connection &connection, const QString &spotId, const std::optional<GeoPosition> &position)
{
    if (!position) {
        remove(connection, spotId);
        return;
    }
    ensureTable(connection);
    removeOrphans(connection);
    // Taken away and put again: the engine has no upsert, and this form
    // every engine runs.
    remove(connection, spotId);
    Statement(connection,
              QStringLiteral("insert into fish_position (fish_id, longitude, latitude) values (:id, :lng, :lat)"),
              {{QStringLiteral("id"), spotId},
               {QStringLiteral("lng"), position->longitudeText()},
               {QStringLiteral("lat"), position->latitudeText()}})
        .execute();
}

} // namespace SpotPositions
