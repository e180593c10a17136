/*
 * Stores where a spot lies as one row of `fish_position` and turns the two cells back into a
 * position through fromCells. Writes go through Writer: its first real write makes the table,
 * clears orphans and prepares a delete and an insert, which later calls only rebind; write() is a
 * Writer used once. Work on whole lists uses PositionsByKey instead, which runs one joined query
 * into a sorted vector and answers by key from memory, so it shows the table as it was when read.
 */
#include "core/directory/spotpositions.h"

#include "core/database/statement.h"
#include "core/database/tableexists.h"

#include <algorithm>
#include <charconv>

namespace SpotPositions {

bool tableExists(Connection &connection)
{
    return ::tableExists(connection, QLatin1String(kTable));
}

void ensureTable(Connection &connection)
{
    // With the table there, neither create statement is sent, so a table that exists is left as it
    // is.
    if (tableExists(connection))
        return;
    Statement(connection, QStringLiteral("create table if not exists fish_position (fish_id INTEGER PRIMARY KEY, "
                                         "longitude REAL NOT NULL, latitude REAL NOT NULL)"))
        .execute();
    // Latitude leads the index, so a band of latitudes can be read from it as one range.
    Statement(connection, QStringLiteral("create index if not exists fish_position_latitude "
                                         "on fish_position (latitude, longitude)"))
        .execute();
}

std::optional<GeoPosition> fromCells(QByteArrayView longitude, QByteArrayView latitude)
{
    // Both cells must hold a number: one empty or unreadable half, such as "120.5" with "abc",
    // drops the whole position rather than giving half of one.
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
    // The select names the table and would fail in a directory without it, so a missing table is
    // answered first as no position.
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

// Needs the table to exist, as it makes no check of its own; Writer::set calls it right after
// ensureTable.
void removeOrphans(Connection &connection)
{
    Statement(connection, QStringLiteral("delete from fish_position where not exists "
                                         "(select 1 from fish where fish.id = fish_position.fish_id)"))
        .execute();
}

// The pair of prepared statements, built without values: each must be given its own through rebind
// before it is executed.
struct Writer::Statements {
    explicit Statements(Connection &connection)
        : remove(connection, QStringLiteral("delete from fish_position where fish_id = :id")),
          insert(connection, QStringLiteral("insert into fish_position (fish_id, longitude, latitude) "
                                            "values (:id, :lng, :lat)"))
    {
    }
    Statement remove;
    Statement insert;
};

Writer::Writer() = default;
// Defined here, where Statements is complete, because the unique_ptr has to be able to destroy it;
// in the header it is only declared.
Writer::~Writer() = default;

void Writer::set(Connection &connection, const QString &spotId, const std::optional<GeoPosition> &position)
{
    if (!m_statements) {
        // Taking a position away must not create the table. The statements stay unset on this
        // path, so the next call makes the same check again.
        if (!position && !tableExists(connection))
            return; // nothing to take away
        ensureTable(connection);
        removeOrphans(connection);
        // Prepared after ensureTable, as both statements name the table. They stay tied to this
        // first connection, so later calls on the same Writer must pass the same one.
        m_statements = std::make_unique<Statements>(connection);
    }
    // Taken away and put again: the engine has no upsert, and this form
    // every engine runs.
    m_statements->remove.rebind({{QStringLiteral("id"), spotId}});
    // Runs even when no position follows, which is how one is taken away. With one, it frees the
    // primary key for the insert; the caller's transaction keeps the old row from being lost if
    // that insert fails.
    m_statements->remove.execute();
    if (position) {
        m_statements->insert.rebind({{QStringLiteral("id"), spotId},
                                     {QStringLiteral("lng"), position->longitudeText()},
                                     {QStringLiteral("lat"), position->latitudeText()}});
        m_statements->insert.execute();
    }
}

void write(Connection &connection, const QString &spotId, const std::optional<GeoPosition> &position)
{
    Writer().set(connection, spotId, position);
}

} // namespace SpotPositions

PositionsByKey PositionsByKey::read(Connection &connection)
{
    PositionsByKey positions;
    if (!SpotPositions::tableExists(connection))
        return positions;
    // The join leaves out positions whose spot is gone, and the ordering by key is what the binary
    // search in of() relies on.
    Statement statement(connection, QStringLiteral("select p.fish_id, p.longitude, p.latitude from fish_position p "
                                                   "join fish f on f.id = p.fish_id order by p.fish_id"));
    while (statement.next()) {
        const RowReader &row = statement.row();
        qint64 key = 0;
        const QByteArrayView cell = row.cell(0);
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), key);
        // The number must fill the whole cell: "12" is taken, "12x" stops before the end and the
        // row is skipped.
        if (error != std::errc() || end != cell.data() + cell.size())
            continue;
        if (const std::optional<GeoPosition> p = SpotPositions::fromCells(row.cell(1), row.cell(2)))
            positions.m_entries.push_back({key, qint32(p->longitudeUnits()), qint32(p->latitudeUnits())});
    }
    return positions;
}

std::optional<GeoPosition> PositionsByKey::of(qint64 spotKey) const
{
    // Lists mostly come in key order: the entry after the last one found
    // is tried before a search.
    std::size_t at = m_lastFound + 1;
    // With keys 3, 7 and 9, asking for 3 and then 7 hits at once, as the initial index wraps round
    // to 0. Asking for 9 straight after 3 finds 7 here and falls back to the search.
    if (at >= m_entries.size() || m_entries[at].spot != spotKey) {
        at = std::size_t(std::lower_bound(m_entries.begin(), m_entries.end(), spotKey,
                                          [](const Entry &e, qint64 key) { return e.spot < key; })
                         - m_entries.begin());
        // lower_bound gives the first key not below the one asked for, so asking for 5 among 3, 7
        // and 9 lands on 7, which has to be refused. The remembered place is then left alone.
        if (at >= m_entries.size() || m_entries[at].spot != spotKey)
            return std::nullopt;
    }
    m_lastFound = at;
    return GeoPosition::fromUnits(m_entries[at].longitude, m_entries[at].latitude);
}

std::optional<GeoPosition> PositionsByKey::of(QByteArrayView spotKey) const
{
    qint64 key = 0;
    const auto [end, error] = std::from_chars(spotKey.data(), spotKey.data() + spotKey.size(), key);
    if (spotKey.isEmpty() || error != std::errc() || end != spotKey.data() + spotKey.size())
        return std::nullopt;
    return of(key);
}
