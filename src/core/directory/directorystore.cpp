// The directory's one-shot statements on the two tables (`qy`, the regions;
// `fish`, the spots). All values are bound as text, keys included.

#include "core/directory/directorystore.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/rowset.h"
#include "core/database/transaction.h"
#include "core/directory/addeddate.h"
#include "core/directory/regionlist.h"
#include "core/directory/spotpositions.h"
#include "core/directory/spotstatements.h"
#include "core/server/servererror.h"
#include "core/settings/clock.h"
#include "core/text/pinyininitials.h"

#include <QScopedValueRollback>

// The methods below get their connection here, so a store without one fails with a DatabaseError
// like other failures instead of following a null pointer.
Connection &DirectoryStore::connected() const
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("没有打开钓场库。"));
    return *m_connection;
}

template <typename Write>
void DirectoryStore::change(Write write)
{
    Connection &c = connected();
    if (m_changing)
        return write(c); // a part of the change under way
    emit writing();
    const QScopedValueRollback changing(m_changing, true);
    try {
        write(c);
    } catch (const ServerError &error) {
        // A statement that failed on the server: nothing of the change is
        // kept (a lost COMMIT says for itself that it may have been).
        if (error.when() != ServerError::When::Working)
            throw;
        throw error.asNotSaved(c.settings().shownName());
    } catch (const DatabaseError &error) {
        // A file that did not open, or a stopped statement, says so itself.
        if (error.kind() != DatabaseError::Kind::Statement)
            throw;
        throw error.as(DatabaseError::Kind::NotSaved, error.path());
    }
}

int DirectoryStore::execute(const QString &sql, const SqlParams &params)
{
    int changed = 0;
    change([&](Connection &c) { changed = Statement(c, sql, params).execute(); });
    return changed;
}

template <typename Write>
void DirectoryStore::inTransaction(Write write, bool immediate)
{
    change([&](Connection &c) {
        if (c.inTransaction())
            return write(); // a part of the transaction under way
        Transaction transaction(c, immediate);
        write();
        transaction.commit();
    });
}

void DirectoryStore::transaction(const std::function<void()> &write)
{
    inTransaction(write, true);
}

template <typename Saved, typename ReadNow>
Saved DirectoryStore::saveOver(const QString &sql, const SqlParams &values, ReadNow readNow)
{
    Saved save;
    inTransaction([&] {
        if (execute(sql, values) > 0)
            return;
        // Read in the same transaction: what the user is shown is what the
        // next attempt compares with.
        const auto now = readNow();
        save.outcome = now ? SaveOutcome::ChangedMeanwhile : SaveOutcome::Gone;
        if (now)
            save.now = *now;
    });
    return save;
}

bool DirectoryStore::mayChange()
{
    Connection &c = connected();
    if (!c.isServer())
        return true;
    // (Each privilege asked alone: asked together, any one of them answers.)
    QStringList checks;
    for (const char *table : {"qy", "fish"}) {
        for (const char *privilege : {"INSERT", "UPDATE", "DELETE"})
            checks.append(QStringLiteral("has_table_privilege('%1', '%2')").arg(QLatin1String(table), QLatin1String(privilege)));
        checks.append(QStringLiteral("has_sequence_privilege(pg_get_serial_sequence('%1', 'id'), 'USAGE')")
                          .arg(QLatin1String(table)));
    }
    checks.append(QStringLiteral("not pg_is_in_recovery()"));
    checks.append(QStringLiteral("current_setting('transaction_read_only') = 'off'"));
    Statement statement(c, QStringLiteral("select ") + checks.join(QStringLiteral(" and ")));
    return statement.next() && statement.text(0) == QLatin1String("t");
}

std::optional<DirectoryStore::StoredSpot> DirectoryStore::readSpot(const QString &spotId, bool inItsRegion)
{
    Statement statement(connected(),
                        QStringLiteral("select fish.qyid, qy.qy, %1 from fish %2 join qy on qy.ID = fish.qyid "
                                       "where fish.ID = :ID")
                            .arg(SpotStatements::fieldColumns(),
                                 inItsRegion ? QStringLiteral("inner") : QStringLiteral("left")),
                        {{QStringLiteral("id"), spotId}});
    if (!statement.next())
        return std::nullopt;
    StoredSpot spot{SpotStatements::fieldsFrom(statement, 2), statement.text(0)};
    spot.fields.region = statement.text(1);
    spot.fields.position = SpotPositions::read(connected(), spotId);
    return spot;
}

QString DirectoryStore::insertSpot(const QString &regionKey, const QString &parentRegionName, const SpotFields &spot)
{
    const SqlParams values = SpotStatements::insertValues(regionKey, parentRegionName + spot.managingBody, spot,
                                                          AddedDate::text(Clock::today()));
    QString key;
    inTransaction([&] {
        execute(SpotStatements::insertSpot(), values);
        key = lastInsertedKey();
        // A row left under the key by a damaged file is no position of the new spot.
        SpotPositions::write(connected(), key, spot.position);
    });
    return key;
}

QString DirectoryStore::lastInsertedKey()
{
    Statement lastKey(connected(), SpotStatements::lastInsertedKey(connected()));
    return lastKey.next() ? lastKey.text(0) : QString();
}

namespace {
// The condition that a row still holds what was loaded: each column read as
// text, as the program reads it (NULL as the empty text), equals the value
// loaded, bound to a parameter of its own ("was_" and the column).
QString stillAsLoaded(const QList<std::pair<const char *, QString>> &loaded, SqlParams &params)
{
    QString condition;
    for (const auto &[column, value] : loaded) {
        condition += QStringLiteral(" and coalesce(cast(%1 as text), '') = :was_%1").arg(QLatin1String(column));
        params.append({QStringLiteral("was_") + QLatin1String(column), value});
    }
    return condition;
}
} // namespace

DirectoryStore::SpotSave DirectoryStore::updateSpot(const QString &spotId, const QString &regionKey,
                                                    const SpotFields &spot, const std::optional<StoredSpot> &loaded)
{
    SqlParams values = SpotStatements::updateValues(spotId, regionKey, spot);
    const SpotFields &was = loaded ? loaded->fields : SpotFields{};
    const QString condition = !loaded ? QString()
                                      : stillAsLoaded({{"qyid", loaded->regionKey},
                                                       {"reservoir", was.name},
                                                       {"scale", was.scale},
                                                       {"manage", was.managingBody},
                                                       {"address", was.address},
                                                       {"connect", was.contact},
                                                       {"phone", was.phone},
                                                       {"yq", was.fishSituation},
                                                       {"bz", was.remarks}},
                                                      values);
    SpotSave save;
    inTransaction([&] {
        // The position is compared first, in the same transaction: the
        // statement's condition covers the row's own columns.
        if (loaded && SpotPositions::read(connected(), spotId) != was.position) {
            const auto now = spotAsStored(spotId);
            save.outcome = now ? SaveOutcome::ChangedMeanwhile : SaveOutcome::Gone;
            if (now)
                save.now = *now;
            return;
        }
        save = saveOver<SpotSave>(SpotStatements::updateSpot() + condition, values,
                                  [&] { return spotAsStored(spotId); });
        if (save.outcome == SaveOutcome::Saved && SpotPositions::read(connected(), spotId) != spot.position)
            SpotPositions::write(connected(), spotId, spot.position);
    });
    return save;
}

void DirectoryStore::recomputeShortCodes()
{
    // The codes are collected first, and the inner block ends the reading statement before the
    // first update to the same table. Each update is then an execute() of its own, with no
    // transaction around the whole run.
    QList<QPair<QString, QString>> codes;
    {
        Statement names(connected(), QStringLiteral("select id, reservoir from fish"));
        while (names.next())
            codes.append({names.text(0), PinyinInitials(names.text(1))});
    }
    for (const auto &[id, code] : std::as_const(codes))
        execute(QStringLiteral("update fish set jm = :jm where id = :id"),
                {{QStringLiteral("jm"), code}, {QStringLiteral("id"), id}});
}

std::optional<RegionRow> DirectoryStore::regionAsStored(const QString &regionId)
{
    if (regionId.isEmpty())
        return std::nullopt; // no region has it (the parent key of one at the top): nothing to ask
    Statement statement(connected(), QStringLiteral("select id, pid, qy from qy where id = :id"),
                        {{QStringLiteral("id"), regionId}});
    if (!statement.next())
        return std::nullopt;
    return RegionRow{statement.text(0), statement.text(1), statement.text(2)};
}

bool DirectoryStore::regionHasSpotNamed(const QString &regionId, const QString &name)
{
    // The asked name alone is trimmed here, so the lookup depends on ofRegionByName() holding its
    // names without surrounding blanks.
    return SpotStatements::ofRegionByName(connected(), regionId).contains(name.trimmed());
}

QList<RegionRow> DirectoryStore::regionRows()
{
    // Read as the region tree reads its list.
    const ListRequest every = RegionList::everyRegion();
    Statement statement(connected(), every.textFor(connected()), every.params);
    RowSet rows(statement.columnNames());
    auto block = std::make_shared<RowBlock>(rows.columnCount());
    while (statement.next())
        block->append(statement.row());
    rows.append(std::move(block));
    return RegionList::regions(rows);
}

bool DirectoryStore::regionHasSpots(const QString &regionId)
{
    Statement statement(connected(), QStringLiteral("select qyid from fish where qyid = :id"),
                        {{QStringLiteral("id"), regionId}});
    // One row is enough for the answer, so the rest are not read. Child regions are not searched.
    return statement.next();
}

bool DirectoryStore::hasRegions()
{
    Statement statement(connected(), QStringLiteral("select id from qy limit 1"));
    return statement.next();
}

bool DirectoryStore::regionHasChildren(const QString &regionId)
{
    // Keys are compared as text, the way the tree hangs a region under
    // another; a region that names itself as its parent is not its own child.
    Statement statement(connected(),
                        QStringLiteral("select id from qy where coalesce(cast(pid as text), '') = :id"
                                       " and coalesce(cast(id as text), '') <> :id limit 1"),
                        {{QStringLiteral("id"), regionId}});
    return statement.next();
}

QString DirectoryStore::insertRegion(const QString &name, const QString &parentId)
{
    QString key;
    inTransaction([&] {
        execute(SpotStatements::insertRegion(), {{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentId}});
        key = lastInsertedKey();
    });
    return key;
}

DirectoryStore::RegionSave DirectoryStore::updateRegion(const QString &regionId, const QString &name,
                                                        const QString &parentId, const std::optional<RegionRow> &loaded)
{
    SqlParams values = {{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentId}, {QStringLiteral("ID"), regionId}};
    const QString condition =
        !loaded ? QString()
                : stillAsLoaded({{"qy", loaded->name}, {"pid", loaded->parentId}}, values);
    return saveOver<RegionSave>(QStringLiteral("update qy set qy = :qy, pid = :pid where ID = :ID") + condition, values,
                                [&] { return regionAsStored(regionId); });
}
