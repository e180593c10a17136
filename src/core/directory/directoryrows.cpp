// Whole rows of the directory's tables, written back under their own keys.
// All values are bound as text, keys included.

#include "core/directory/directoryrows.h"

#include "core/database/tableexists.h"
#include "core/directory/spotstatements.h"

#include <QHashFunctions>

bool SpotRow::sameContents(const SpotRow &other) const
{
    // Compares the tuples of references that contents() ties together; a field added there counts
    // here and in fingerprint() at once.
    return contents() == other.contents();
}

size_t SpotRow::fingerprint() const
{
    // Unpacks the same tuple into one hash with a fixed seed. Equal contents give equal numbers,
    // but two different rows may share a number too.
    return std::apply([](const auto &...parts) { return qHashMulti(0, parts...); }, contents());
}

DirectoryRows::DirectoryRows(Connection &connection) : m_connection(connection) {}

DirectoryRows::~DirectoryRows() = default;

// `sql` is read only when the slot is empty; later calls run the text the slot was first given. A
// slot must therefore stay with one text, which is why keyTaken() is handed a separate slot for
// each table.
Statement &DirectoryRows::prepared(std::optional<Statement> &slot, const QString &sql, const SqlParams &params)
{
    if (slot)
        slot->rebind(params);
    else
        slot.emplace(m_connection, sql, params);
    return *slot;
}

bool DirectoryRows::keepsPositions()
{
    // Asked once and kept for the life of this object: a positions table made afterwards is not
    // noticed by it.
    if (!m_keepsPositions)
        m_keepsPositions = tableExists(m_connection, kPositionsTable);
    return *m_keepsPositions;
}

bool DirectoryRows::keyTaken(std::optional<Statement> &slot, const QString &table, const QString &id)
{
    Statement &statement =
        prepared(slot, QStringLiteral("select id from %1 where id = :id").arg(table), {{QStringLiteral("id"), id}});
    const bool taken = statement.next();
    statement.rebind({}); // no statement stays open until the commit
    return taken;
}

// Must be called before another insert runs on the connection, so insertSpot() asks before it
// writes the position. Empty when the statement gives no row.
QString DirectoryRows::lastInsertedKey()
{
    Statement &statement = prepared(m_lastKey, SpotStatements::lastInsertedKey(m_connection), {});
    const QString key = statement.next() ? statement.text(0) : QString();
    statement.rebind({});
    return key;
}

std::optional<SpotRow> DirectoryRows::readSpot(const QString &id)
{
    Statement &spot = prepared(m_readSpot,
                               QStringLiteral("select fish.qyid, fish.jm, fish.add_time, %1 from fish where fish.id = :id")
                                   .arg(SpotStatements::fieldColumns()),
                               {{QStringLiteral("id"), id}});
    if (!spot.next())
        return std::nullopt;
    // Follows the order of the select: 0 is the region key, 1 the short code, 2 the date, and the
    // fields start at 3. A column put in before them shifts these numbers.
    SpotRow row{id, spot.text(0), SpotStatements::fieldsFrom(spot, 3), spot.text(1), spot.text(2), {}, {}};
    spot.rebind({});
    if (keepsPositions()) {
        Statement &position =
            prepared(m_readPosition, QStringLiteral("select longitude, latitude from fish_position where fish_id = :id"),
                     {{QStringLiteral("id"), id}});
        // Without a position row both texts stay empty, which hasPosition() reads as no position.
        if (position.next()) {
            row.longitude = position.text(0);
            row.latitude = position.text(1);
        }
        position.rebind({});
    }
    return row;
}

// Settles the key first, then writes the spot, then replaces whatever position is stored under
// that key. The steps are separate statements, so the caller's transaction is what keeps them
// together.
QString DirectoryRows::insertSpot(const SpotRow &row)
{
    SqlParams values = SpotStatements::insertValues(row.regionKey, row.fields.managingBody, row.fields, row.addedDate);
    for (auto &[name, value] : values)
        if (name == QLatin1String("jm"))
            value = row.shortCode; // as it was stored, whoever wrote it
    // A key left out is NULL: the engine gives the row a new one.
    const bool ownKey = !row.id.isEmpty() && !keyTaken(m_spotKeyTaken, QStringLiteral("fish"), row.id);
    // A row with key 17 goes back as 17 while that key is free. If 17 is taken, no id is bound,
    // the engine picks one, say 52, and 52 is returned.
    if (ownKey)
        values.append({QStringLiteral("id"), row.id});
    // One text serves both cases, as the :id placeholder is there whether or not `values` holds an
    // id.
    prepared(m_insertSpot,
             QStringLiteral("insert into fish (id, qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, "
                            "add_time) values (:id, :qyid, :reservoir, :scale, :manage, :address, :connect, :phone, "
                            ":yq, :bz, :jm, :add_time)"),
             values)
        .execute();
    // A key written is the row's key: a server's last key handed out may be
    // another table's (the recycle bin's, read in the same transaction).
    const QString key = ownKey ? row.id : lastInsertedKey();
    if (!keepsPositions())
        return key;
    // A position left behind by a program that deleted a spot without it is
    // no position of this one.
    prepared(m_removePosition, QStringLiteral("delete from fish_position where fish_id = :id"),
             {{QStringLiteral("id"), key}})
        .execute();
    // The delete above has run even when the row has no position, so nothing old stays under the
    // key. One coordinate alone is enough for a position to be written.
    if (row.hasPosition())
        prepared(m_insertPosition,
                 QStringLiteral("insert into fish_position (fish_id, longitude, latitude) values (:fish_id, :longitude, "
                                ":latitude)"),
                 {{QStringLiteral("fish_id"), key},
                  {QStringLiteral("longitude"), row.longitude},
                  {QStringLiteral("latitude"), row.latitude}})
            .execute();
    return key;
}

bool DirectoryRows::removeSpot(const QString &id)
{
    // The result does not depend on this delete: a position without a spot is removed and the
    // method still returns false.
    if (keepsPositions())
        prepared(m_removePosition, QStringLiteral("delete from fish_position where fish_id = :id"),
                 {{QStringLiteral("id"), id}})
            .execute();
    return prepared(m_removeSpot, QStringLiteral("delete from fish where id = :id"), {{QStringLiteral("id"), id}})
               .execute()
           > 0;
}

// Chooses the key as insertSpot() does. Other rows are left alone: when the region gets a new key,
// those that refer to the old one still do, and the returned key is what a caller needs to point
// them to it.
QString DirectoryRows::insertRegion(const RegionRow &row)
{
    SqlParams values{{QStringLiteral("qy"), row.name}, {QStringLiteral("pid"), row.parentId}};
    const bool ownKey = !row.id.isEmpty() && !keyTaken(m_regionKeyTaken, QStringLiteral("qy"), row.id);
    if (ownKey)
        values.append({QStringLiteral("id"), row.id});
    prepared(m_insertRegion, QStringLiteral("insert into qy (id, qy, pid) values (:id, :qy, :pid)"), values).execute();
    return ownKey ? row.id : lastInsertedKey();
}

// Deletes the one row by its key; nothing here looks for regions or spots that still refer to it.
bool DirectoryRows::removeRegion(const QString &id)
{
    return prepared(m_removeRegion, QStringLiteral("delete from qy where id = :id"), {{QStringLiteral("id"), id}})
               .execute()
           > 0;
}
