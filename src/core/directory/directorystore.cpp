// The directory's one-shot statements on the two tables (`qy`, the regions;
// `fish`, the spots). All values are bound as text, keys included.

#include "core/directory/directorystore.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/directory/regionlist.h"
#include "core/directory/spotstatements.h"
#include "core/settings/clock.h"
#include "core/text/pinyininitials.h"

Connection &DirectoryStore::connected() const
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("The directory is not connected."));
    return *m_connection;
}

QStringList DirectoryStore::readFirstRow(const QString &sql, const SqlParams &params, const QStringList &columns)
{
    Statement statement(connected(), sql, params);
    return statement.firstRow(columns);
}

int DirectoryStore::execute(const QString &sql, const SqlParams &params)
{
    if (m_beforeWrite)
        m_beforeWrite();
    Statement statement(connected(), sql, params);
    return statement.execute();
}

template <typename Write>
void DirectoryStore::inTransaction(Write write)
{
    Connection &c = connected();
    if (m_beforeWrite)
        m_beforeWrite();
    try {
        c.startTransaction();
        write();
        c.commit();
    } catch (...) {
        c.rollbackQuietly();
        throw;
    }
}

DirectoryStore::StoredSpot DirectoryStore::spotForEditing(const QString &spotId)
{
    const QStringList v = readFirstRow(
        QStringLiteral("select fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, "
                       "fish.phone, fish.yq, fish.bz, fish.jm, qy.qy, fish.qyid from qy inner join fish on "
                       "qy.ID = fish.qyid where fish.ID = :ID"),
        {{QStringLiteral("id"), spotId}},
        {QStringLiteral("qy"), QStringLiteral("reservoir"), QStringLiteral("scale"),
         QStringLiteral("connect"), QStringLiteral("phone"), QStringLiteral("yq"),
         QStringLiteral("address"), QStringLiteral("manage"), QStringLiteral("bz"), QStringLiteral("qyid")});
    return {{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]}, v[9]};
}

void DirectoryStore::insertSpot(const QString &regionKey, const QString &parentRegionName, const SpotFields &spot)
{
    const QDate today = Clock::today();
    const SqlParams values =
        SpotStatements::insertValues(regionKey, parentRegionName + spot.managingBody, spot,
                                     QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day()));
    inTransaction([&] { execute(SpotStatements::insertSpot(), values); });
}

bool DirectoryStore::updateSpot(const QString &spotId, const QString &regionKey, const SpotFields &spot)
{
    int changed = 0;
    inTransaction(
        [&] { changed = execute(SpotStatements::updateSpot(), SpotStatements::updateValues(spotId, regionKey, spot)); });
    return changed > 0;
}

bool DirectoryStore::deleteSpot(const QString &spotId)
{
    return 0 < execute(QStringLiteral("delete from fish where ID = :ID "), {{QStringLiteral("ID"), spotId}});
}

bool DirectoryStore::deleteSpotAtOnce(const QString &spotId)
{
    return 0 < execute(QStringLiteral("delete from fish where ID = :ID"), {{QStringLiteral("ID"), spotId}});
}

void DirectoryStore::recomputeShortCodes()
{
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

DirectoryStore::RegionKeys DirectoryStore::regionKeys(const QString &regionId)
{
    const QStringList v = readFirstRow(QStringLiteral("select id,pid from qy where id = :id"),
                                       {{QStringLiteral("id"), regionId}}, {QStringLiteral("id"), QStringLiteral("pid")});
    return {v[0], v[1]};
}

QString DirectoryStore::regionName(const QString &regionId)
{
    return readFirstRow(QStringLiteral("select qy from qy where id = :pid"), {{QStringLiteral("pid"), regionId}},
                        {QStringLiteral("qy")})
        .constFirst();
}

QList<RegionRow> DirectoryStore::regionRows()
{
    const ListRequest every = RegionList::everyRegion();
    Statement statement(connected(), every.sql, every.params);
    const int id = statement.columnIndex(QStringLiteral("id"));
    const int parentId = statement.columnIndex(QStringLiteral("pid"));
    const int name = statement.columnIndex(QStringLiteral("qy"));
    QList<RegionRow> rows;
    while (statement.next())
        rows.append({id >= 0 ? statement.text(id) : QString(), parentId >= 0 ? statement.text(parentId) : QString(),
                     name >= 0 ? statement.text(name) : QString()});
    return rows;
}

bool DirectoryStore::regionHasSpots(const QString &regionId)
{
    Statement statement(connected(), QStringLiteral("select qyid from fish where qyid = :id"),
                        {{QStringLiteral("id"), regionId}});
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

void DirectoryStore::insertRegion(const QString &name, const QString &parentId)
{
    execute(SpotStatements::insertRegion(),
            {{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentId}});
}

bool DirectoryStore::updateRegion(const QString &regionId, const QString &name, const QString &parentId)
{
    return 0 < execute(QStringLiteral("update qy set qy = :qy, pid = :pid where ID = :ID"),
                       {{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentId}, {QStringLiteral("ID"), regionId}});
}

bool DirectoryStore::deleteRegion(const QString &regionId)
{
    return 0 < execute(QStringLiteral("delete from qy where ID = :ID "), {{QStringLiteral("ID"), regionId}});
}
