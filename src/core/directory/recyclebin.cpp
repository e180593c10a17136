// The recycle bin's statements. All values are bound as text, keys included;
// a value left unbound is NULL (a spot without a region or position, a
// region at the top of the tree).

#include "core/directory/recyclebin.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/tableexists.h"
#include "core/directory/directorystore.h"
#include "core/directory/regionforest.h"
#include "core/directory/regionpath.h"
#include "core/directory/serverdirectory.h"
#include "core/directory/spotstatements.h"

#include <QHash>

#include <algorithm>

// contents() writes this same word as a literal in its `kind` column, so the two have to change
// together.
const QString RecycleBin::kSpotKind = QStringLiteral("spot");
// Thrown by makeTables(), which moveIn() runs before it touches a row; that is why the text can
// say that nothing was deleted.
const QString RecycleBin::kNoRightToMakeTables = QStringLiteral(
    "服务器上的钓场库还没有回收站（fish_bin 和 qy_bin 两张表），您的用户名无权在数据库中建立它，所以没有删除任何内容。"
    "请服务器的管理员以有权建表的用户名删除一次，回收站随之建立。");

namespace {

// Used for a file only; a server gets its own schema in makeTables(). AUTOINCREMENT never hands
// out a `bin_id` twice, so a higher one was put in later, which restore() relies on. `deleted_at`
// is compared and sorted as text, so its format has to sort in the order of time.
const QString kCreateTables = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS fish_bin (bin_id INTEGER PRIMARY KEY AUTOINCREMENT, deleted_at TEXT NOT NULL,"
    " region_path TEXT, id INTEGER, qyid INTEGER, reservoir TEXT, scale TEXT, manage TEXT, address TEXT,"
    " connect TEXT, phone TEXT, yq TEXT, bz TEXT, jm TEXT, add_time TEXT, longitude REAL, latitude REAL);"
    "CREATE TABLE IF NOT EXISTS qy_bin (bin_id INTEGER PRIMARY KEY AUTOINCREMENT, deleted_at TEXT NOT NULL,"
    " parent_path TEXT, id INTEGER, qy TEXT, pid INTEGER);"
    // What is old enough to go is found without reading the whole bin.
    "CREATE INDEX IF NOT EXISTS fish_bin_deleted_at ON fish_bin (deleted_at);"
    "CREATE INDEX IF NOT EXISTS qy_bin_deleted_at ON qy_bin (deleted_at);");

// The regions as they are now: which keys are there, and each one's path.
class RegionPlaces {
public:
    // A snapshot from the moment of construction: regions added or removed afterwards do not show
    // in it, so where it is built within a transaction matters.
    explicit RegionPlaces(DirectoryStore &store) : m_rows(store.regionRows()), m_forest(RegionForest::of(m_rows)) {}

    bool has(const QString &id) const { return m_forest.rowOf(id) != RegionForest::kTop; }
    QString pathOf(const QString &id)
    {
        // Paths are kept once worked out: a thousand spots of one region climb the tree a single
        // time.
        auto found = m_paths.constFind(id);
        if (found == m_paths.constEnd())
            found = m_paths.insert(id, RegionPath::join(m_forest.namesTo(m_rows, id)));
        return *found;
    }
    const RegionForest &forest() const { return m_forest; }

private:
    QList<RegionRow> m_rows;
    // Has to stay declared after m_rows: members are initialised in this order, and the forest is
    // built from the rows.
    RegionForest m_forest;
    QHash<QString, QString> m_paths;
};

// How many rows pass between two asks whether to stop: the engine's own
// asks never come within statements as short as these.
constexpr int kRowsBetweenStopChecks = 1000;

// `value` under `name`, unless it is to stay NULL.
void bindUnlessNull(SqlParams &params, const QString &name, const QString &value, bool isNull)
{
    // Leaving the name out of the list is what makes the column NULL; binding an empty text would
    // store an empty text, which restore() would take for a path.
    if (!isNull)
        params.append({name, value});
}

} // namespace

bool RecycleBin::exists()
{
    // One table without the other counts as no bin, and makeTables() then completes it.
    return tableExists(*m_store.connection(), kSpotsTable) && tableExists(*m_store.connection(), kRegionsTable);
}

bool RecycleBin::mayRemove()
{
    Connection &connection = *m_store.connection();
    // A bin that is not there yet holds nothing to remove, and asking for the privileges of a
    // missing table would be an error on the server.
    if (!connection.isServer() || !exists())
        return true;
    return Statement(connection, QStringLiteral("select has_table_privilege('fish_bin', 'DELETE') "
                                                "and has_table_privilege('qy_bin', 'DELETE') as allowed"))
               .firstRow({QStringLiteral("allowed")})
               .value(0)
           == QLatin1String("t");
}

void RecycleBin::makeTables()
{
    // On a server this has to run inside a transaction, as moveIn() does: the advisory lock below
    // is held until that transaction ends, so the tables are committed before the next one waiting
    // gets in.
    Connection &connection = *m_store.connection();
    if (!connection.isServer()) {
        connection.executeScript(kCreateTables);
        return;
    }
    // Asked before the lock, so that once the bin exists nobody waits here, and a role that may
    // not create tables can still use it.
    if (exists())
        return;
    // Members deleting the first thing at once make the bin once: the second
    // waits for the first one's transaction and finds the bin there.
    Statement(connection, QStringLiteral("select pg_advisory_xact_lock(hashtext('tenkaro_recycle_bin'))")).execute();
    if (exists())
        return;
    // Asked ahead of the script, so that a role without the right gets the message about the
    // administrator instead of the server's own error.
    if (Statement(connection, QStringLiteral("select has_schema_privilege(current_schema(), 'CREATE')"))
            .firstRow({QStringLiteral("has_schema_privilege")})
            .value(0)
        != QLatin1String("t"))
        throw DatabaseError(kNoRightToMakeTables);
    connection.executeScript(ServerDirectory::serverBinSchema());
}

BinMove RecycleBin::moveIn(const QList<BinItem> &items, bool checkRows, const QDateTime &when)
{
    // Everything below is one transaction: an exception undoes the whole move, while an item that
    // cannot go is only counted with its reason and the rest carry on.
    BinMove move;
    m_store.transaction([&] {
        Connection &connection = *m_store.connection();
        makeTables();
        // Taken once, so that all entries of one move carry the same time; contents() then orders
        // them by `bin_id`.
        const QString deletedAt = deletedAtText(when);
        // Built before the first removal, so paths and depths describe the tree as it stood when
        // the move began.
        RegionPlaces places(m_store);
        DirectoryRows rows(connection);
        Statement keepSpot(connection,
                           QStringLiteral("insert into fish_bin (deleted_at, region_path, id, qyid, reservoir, scale, "
                                          "manage, address, connect, phone, yq, bz, jm, add_time, longitude, latitude) "
                                          "values (:deleted_at, :region_path, :id, :qyid, :reservoir, :scale, :manage, "
                                          ":address, :connect, :phone, :yq, :bz, :jm, :add_time, :longitude, :latitude)"));
        Statement keepRegion(connection, QStringLiteral("insert into qy_bin (deleted_at, parent_path, id, qy, pid) "
                                                        "values (:deleted_at, :parent_path, :id, :qy, :pid)"));
        const auto moved = [&](BinItem::Kind kind, const RegionRow &region) {
            // Reads back the key of the last insert, so it has to be called straight after the bin
            // row is written and before anything else is inserted.
            move.moved.append({kind, rows.lastInsertedKey(), {}, 0, region});
            ++move.outcome.done;
        };
        qint64 seen = 0;
        // Spots first: a region they leave may go after them.
        for (const BinItem &item : items) {
            if (item.kind != BinItem::Kind::Spot)
                continue;
            // A move of 2500 spots asks twice, before the 1000th and the 2000th; one of 999 never
            // does.
            if (++seen % kRowsBetweenStopChecks == 0)
                connection.stopIfAsked();
            // Read again inside the transaction: what goes into the bin is the row as stored now,
            // not what the caller's item says. A missing row is left as Gone even when checkRows
            // is off.
            const std::optional<SpotRow> row = rows.readSpot(item.spotId);
            if (!row || (checkRows && row->fingerprint() != item.spotFingerprint)) {
                move.outcome.leave(row ? LeftBecause::ChangedSince : LeftBecause::Gone);
                continue;
            }
            const SpotFields &f = row->fields;
            SqlParams values{{QStringLiteral("deleted_at"), deletedAt}, {QStringLiteral("id"), row->id},
                             {QStringLiteral("qyid"), row->regionKey}, {QStringLiteral("reservoir"), f.name},
                             {QStringLiteral("scale"), f.scale},       {QStringLiteral("manage"), f.managingBody},
                             {QStringLiteral("address"), f.address},   {QStringLiteral("connect"), f.contact},
                             {QStringLiteral("phone"), f.phone},       {QStringLiteral("yq"), f.fishSituation},
                             {QStringLiteral("bz"), f.remarks},        {QStringLiteral("jm"), row->shortCode},
                             {QStringLiteral("add_time"), row->addedDate}};
            // A spot whose region is not in the tree keeps its `qyid` but gets a NULL path.
            // restore() reads that NULL as "had no region" and puts the spot back without asking
            // for a target.
            bindUnlessNull(values, QStringLiteral("region_path"), places.pathOf(row->regionKey),
                           !places.has(row->regionKey));
            bindUnlessNull(values, QStringLiteral("longitude"), row->longitude, !row->hasPosition());
            bindUnlessNull(values, QStringLiteral("latitude"), row->latitude, !row->hasPosition());
            keepSpot.rebind(values);
            keepSpot.execute();
            moved(BinItem::Kind::Spot, {});
            // Comes last: the copy is written and its key noted before the original goes.
            rows.removeSpot(row->id);
        }
        // Regions deepest first, so that a region and the one above it can go together.
        QList<BinItem> regions;
        for (const BinItem &item : items)
            if (item.kind == BinItem::Kind::Region)
                regions.append(item);
        const RegionForest &forest = places.forest();
        const auto depth = [&](const BinItem &item) {
            const int row = forest.rowOf(item.region.id);
            // A region no longer in the tree gets -1 and sorts behind the others. Levels 0, 2 and
            // 1 are handled as 2, 1, 0, and regions of equal depth keep the caller's order.
            return row == RegionForest::kTop ? -1 : forest.level(row);
        };
        std::stable_sort(regions.begin(), regions.end(),
                         [&](const BinItem &a, const BinItem &b) { return depth(a) > depth(b); });
        for (auto it = regions.cbegin(); it != regions.cend(); ++it) {
            const std::optional<RegionRow> now = m_store.regionAsStored(it->region.id);
            if (!now || (checkRows && (now->name != it->region.name || now->parentId != it->region.parentId))) {
                move.outcome.leave(now ? LeftBecause::ChangedSince : LeftBecause::Gone);
                continue;
            }
            // Asked of the tables and not of the snapshot, so spots and child regions moved
            // earlier in this call no longer count. If one of them was left behind, its region is
            // left as NotEmpty, and so is the region above that one.
            if (m_store.regionHasSpots(now->id) || m_store.regionHasChildren(now->id)) {
                move.outcome.leave(LeftBecause::NotEmpty);
                continue;
            }
            SqlParams values{{QStringLiteral("deleted_at"), deletedAt},
                             {QStringLiteral("id"), now->id},
                             {QStringLiteral("qy"), now->name},
                             {QStringLiteral("pid"), now->parentId}};
            // NULL marks a region at the top, or one whose parent was already missing; restore()
            // needs no new parent for either.
            bindUnlessNull(values, QStringLiteral("parent_path"), places.pathOf(now->parentId),
                           !places.has(now->parentId));
            keepRegion.rebind(values);
            keepRegion.execute();
            moved(BinItem::Kind::Region, *now);
            rows.removeRegion(now->id);
        }
    });
    return move;
}

BinMove RecycleBin::restore(const QList<BinItem> &entries, const BinTargets &targets)
{
    BinMove move;
    if (!exists()) {
        // Without the tables the statements below could not even be prepared, so each entry is
        // answered here.
        for (qsizetype i = 0; i < entries.size(); ++i)
            move.outcome.leave(LeftBecause::NotInBin);
        return move;
    }
    // Regions are restored before spots, because a spot may need the new key of its region. Bin
    // keys are texts but are compared as numbers below: as text, "9" would count as newer than
    // "10".
    QList<BinItem> regions, spots;
    for (const BinItem &entry : entries)
        (entry.kind == BinItem::Kind::Region ? regions : spots).append(entry);
    // The newest deleted first: a parent goes into the bin after what was in it.
    std::sort(regions.begin(), regions.end(),
              [](const BinItem &a, const BinItem &b) { return a.binKey.toLongLong() > b.binKey.toLongLong(); });

    m_store.transaction([&] {
        Connection &connection = *m_store.connection();
        DirectoryRows rows(connection);
        // Regions restored under a new key, by their old one.
        QHash<QString, QString> newKeys;
        Statement readRegion(connection, QStringLiteral("select id, qy, pid, case when parent_path is null then 0 "
                                                        "else 1 end from qy_bin where bin_id = :bin_id"));
        Statement dropRegion(connection, QStringLiteral("delete from qy_bin where bin_id = :bin_id"));
        for (const BinItem &entry : std::as_const(regions)) {
            readRegion.rebind({{QStringLiteral("bin_id"), entry.binKey}});
            if (!readRegion.next()) {
                move.outcome.leave(LeftBecause::NotInBin);
                continue;
            }
            // RegionRow takes key, parent, name, while the statement selects id, qy, pid; hence
            // the order 0, 2, 1.
            RegionRow region{readRegion.text(0), readRegion.text(2), readRegion.text(1)};
            const bool hadParent = readRegion.text(3) == QLatin1String("1");
            // Whatever is needed from the row has to be taken before this line, since the
            // statement lets go of it here.
            readRegion.rebind({});
            // Read anew for each entry: a region restored a moment ago can be the parent of this
            // one, or already hold its name.
            const QList<RegionRow> regionsNow = m_store.regionRows();
            // If region 7 came back as 12, a child stored with `pid` 7 now hangs under 12; a key
            // that did not change passes through as it is.
            region.parentId = newKeys.value(region.parentId, region.parentId);
            // Only a region that had a parent can be homeless. Without a target it stays in the
            // bin and is handed back in `homeless`, while the other entries are still restored and
            // committed.
            if (hadParent && RegionForest::of(regionsNow).rowOf(region.parentId) == RegionForest::kTop) {
                if (!targets.regionParent) {
                    move.homeless.append(entry);
                    continue;
                }
                region.parentId = *targets.regionParent;
            }
            // Whatever problem the check reports, the entry is counted as NameTaken and stays in
            // the bin.
            if (checkRegionChange(regionsNow, {}, region.parentId, region.name) != RegionChangeProblem::None) {
                move.outcome.leave(LeftBecause::NameTaken);
                continue;
            }
            const QString key = rows.insertRegion(region);
            if (key != region.id)
                newKeys.insert(region.id, key);
            region.id = key;
            // Insert and delete share the transaction, so an entry ends up either in the directory
            // or in the bin, not in both.
            dropRegion.rebind({{QStringLiteral("bin_id"), entry.binKey}});
            dropRegion.execute();
            move.moved.append({BinItem::Kind::Region, {}, {}, 0, region});
            ++move.outcome.done;
        }

        // Built only now, so that the regions just restored are found as homes for their spots.
        RegionPlaces places(m_store);
        // The positions of the columns matter: 4 to 11 are the fields that fieldsFrom() reads from
        // its offset, 12 and 13 the position, 14 whether there was a region. A column added in
        // between shifts the numbers below.
        Statement readSpot(connection,
                           QStringLiteral("select id, qyid, jm, add_time, reservoir, scale, manage, address, connect, "
                                          "phone, yq, bz, longitude, latitude, case when region_path is null then 0 "
                                          "else 1 end from fish_bin where bin_id = :bin_id"));
        Statement dropSpot(connection, QStringLiteral("delete from fish_bin where bin_id = :bin_id"));
        qint64 seen = 0;
        for (const BinItem &entry : std::as_const(spots)) {
            if (++seen % kRowsBetweenStopChecks == 0)
                connection.stopIfAsked();
            readSpot.rebind({{QStringLiteral("bin_id"), entry.binKey}});
            if (!readSpot.next()) {
                move.outcome.leave(LeftBecause::NotInBin);
                continue;
            }
            SpotRow spot{readSpot.text(0), readSpot.text(1),  SpotStatements::fieldsFrom(readSpot, 4),
                         readSpot.text(2), readSpot.text(3),  readSpot.text(12), readSpot.text(13)};
            const bool hadRegion = readSpot.text(14) == QLatin1String("1");
            readSpot.rebind({});
            spot.regionKey = newKeys.value(spot.regionKey, spot.regionKey);
            // The key is translated first, so a spot whose region came back under another key is
            // not taken for homeless.
            if (hadRegion && !places.has(spot.regionKey)) {
                if (!targets.spotRegion) {
                    move.homeless.append(entry);
                    continue;
                }
                spot.regionKey = *targets.spotRegion;
            }
            // The new key is stored in `spot` before the fingerprint is taken below, so the
            // fingerprint is that of the spot as restored, region included.
            spot.id = rows.insertSpot(spot);
            dropSpot.rebind({{QStringLiteral("bin_id"), entry.binKey}});
            dropSpot.execute();
            move.moved.append({BinItem::Kind::Spot, {}, spot.id, spot.fingerprint(), {}});
            ++move.outcome.done;
        }
    });
    return move;
}

qint64 RecycleBin::remove(const QList<BinItem> &entries)
{
    // Counts rows really deleted: an entry that someone else has already removed adds 0 and is no
    // error.
    qint64 removed = 0;
    if (!exists())
        return removed;
    m_store.transaction([&] {
        Statement dropSpot(*m_store.connection(), QStringLiteral("delete from fish_bin where bin_id = :bin_id"));
        Statement dropRegion(*m_store.connection(), QStringLiteral("delete from qy_bin where bin_id = :bin_id"));
        qint64 seen = 0;
        for (const BinItem &entry : entries) {
            if (++seen % kRowsBetweenStopChecks == 0)
                m_store.connection()->stopIfAsked();
            // The two tables number their rows independently, so key 5 may exist in both; the kind
            // decides which one is meant.
            Statement &drop = entry.kind == BinItem::Kind::Spot ? dropSpot : dropRegion;
            drop.rebind({{QStringLiteral("bin_id"), entry.binKey}});
            removed += drop.execute();
        }
    });
    return removed;
}

qint64 RecycleBin::empty()
{
    // A default QDateTime is invalid, which removeDeletedBefore() takes as "no limit".
    return removeDeletedBefore({});
}

qint64 RecycleBin::removeDeletedBefore(const QDateTime &cutoff)
{
    qint64 removed = 0;
    if (!exists())
        return removed;
    m_store.transaction([&] {
        // No cutoff: everything.
        const QString condition = cutoff.isValid() ? QStringLiteral(" where deleted_at < :cutoff") : QString();
        // The parameter is bound only when the condition names it. The comparison is strict: an
        // entry deleted exactly at the cutoff stays.
        const SqlParams params = cutoff.isValid() ? SqlParams{{QStringLiteral("cutoff"), deletedAtText(cutoff)}}
                                                  : SqlParams{};
        for (const QString &table : {kSpotsTable, kRegionsTable})
            removed += Statement(*m_store.connection(), QStringLiteral("delete from %1").arg(table) + condition, params)
                           .execute();
    });
    return removed;
}

bool RecycleBin::holdsDeletedBefore(const QDateTime &cutoff)
{
    // Uses the same strict comparison as removeDeletedBefore(), but only reads, so asking first
    // spares a write transaction when nothing is old enough.
    if (!exists())
        return false;
    for (const QString &table : {kSpotsTable, kRegionsTable}) {
        Statement older(*m_store.connection(),
                        QStringLiteral("select bin_id from %1 where deleted_at < :cutoff limit 1").arg(table),
                        {{QStringLiteral("cutoff"), deletedAtText(cutoff)}});
        if (older.next())
            return true;
    }
    return false;
}

ListRequest RecycleBin::contents()
{
    // Only builds the request; running it needs both tables. A union takes its column names from
    // the first select, so regions also appear under `name` and `place`. Entries with the same
    // time follow `bin_id`, whichever table it comes from.
    return {QStringLiteral("select 'spot' as kind, bin_id, reservoir as name, region_path as place, deleted_at "
                           "from fish_bin union all select 'region', bin_id, qy, parent_path, deleted_at from qy_bin "
                           "order by deleted_at desc, bin_id desc"),
            {}};
}
