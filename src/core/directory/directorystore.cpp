// The directory's one-shot statements on the two tables (`qy`, the regions;
// `fish`, the spots). All values are bound as text, keys included.

#include "core/directory/directorystore.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/databasemessages.h"
#include "core/directory/regionlist.h"
#include "core/directory/spotstatements.h"
#include "core/settings/clock.h"
#include "core/text/pinyininitials.h"

#include <QFileInfo>

namespace {
QString pathOf(const Connection &connection)
{
    return QFileInfo(connection.settings().databasePath).absoluteFilePath();
}
} // namespace

Connection &DirectoryStore::connected() const
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("没有打开钓场库。"));
    if (m_beforeUse && !m_connection->inTransaction())
        m_beforeUse();
    return *m_connection;
}

void DirectoryStore::watchFile()
{
    if (!m_connection)
        return;
    m_watching = true;
    m_file = FileIdentity::of(pathOf(*m_connection));
}

bool DirectoryStore::takeReplacedFile()
{
    if (!m_watching || !m_connection || m_connection->inTransaction())
        return false;
    const std::optional<FileIdentity> now = FileIdentity::of(pathOf(*m_connection));
    if (now == m_file)
        return false;
    m_file = now;
    m_connection->close();
    return true;
}

template <typename Write>
void DirectoryStore::saving(Write write)
{
    try {
        write();
    } catch (const StatementCancelled &) {
        throw;
    } catch (const DatabaseError &error) {
        // A file that did not open says so itself.
        if (error.engineCode() == 0 || !m_connection || !m_connection->isConnected())
            throw;
        throw DatabaseError(DatabaseMessages::notSaved(pathOf(*m_connection), error.engineCode(), error.detail()),
                            error.engineCode(), error.detail());
    }
}

QStringList DirectoryStore::readFirstRow(const QString &sql, const SqlParams &params, const QStringList &columns)
{
    Statement statement(connected(), sql, params);
    return statement.firstRow(columns);
}

int DirectoryStore::execute(const QString &sql, const SqlParams &params)
{
    Connection &c = connected();
    if (m_beforeWrite)
        m_beforeWrite();
    int changed = 0;
    saving([&] {
        Statement statement(c, sql, params);
        changed = statement.execute();
    });
    return changed;
}

template <typename Write>
void DirectoryStore::inTransaction(Write write)
{
    Connection &c = connected();
    if (m_beforeWrite)
        m_beforeWrite();
    saving([&] {
        try {
            c.startTransaction();
            write();
            c.commit();
        } catch (...) {
            c.rollbackQuietly();
            throw;
        }
    });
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

QString DirectoryStore::insertSpot(const QString &regionKey, const QString &parentRegionName, const SpotFields &spot)
{
    const QDate today = Clock::today();
    const SqlParams values =
        SpotStatements::insertValues(regionKey, parentRegionName + spot.managingBody, spot,
                                     QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day()));
    QString key;
    inTransaction([&] {
        execute(SpotStatements::insertSpot(), values);
        key = readFirstRow(QStringLiteral("select last_insert_rowid() as id"), {}, {QStringLiteral("id")}).constFirst();
    });
    return key;
}

namespace {
// The condition that a row still holds what was loaded: each column read as
// text, as the program reads it (NULL as the empty text), equals the value
// loaded, bound to a parameter of its own.
struct Loaded {
    const char *column;
    const char *parameter;
    QString value;
};

// What a save that changed no row found: the row as it is now, or none.
template <typename Save, typename Row>
void noteWhatIsThere(Save &save, const std::optional<Row> &now)
{
    save.outcome = now ? DirectoryStore::SaveOutcome::ChangedMeanwhile : DirectoryStore::SaveOutcome::Gone;
    if (now)
        save.now = *now;
}

QString stillAsLoaded(const QList<Loaded> &loaded, SqlParams &params)
{
    QString condition;
    for (const Loaded &l : loaded) {
        condition += QStringLiteral(" and coalesce(cast(%1 as text), '') = :%2")
                         .arg(QLatin1String(l.column), QLatin1String(l.parameter));
        params.append({QLatin1String(l.parameter), l.value});
    }
    return condition;
}
} // namespace

DirectoryStore::SpotSave DirectoryStore::updateSpot(const QString &spotId, const QString &regionKey,
                                                    const SpotFields &spot, const std::optional<StoredSpot> &loaded)
{
    SqlParams values = SpotStatements::updateValues(spotId, regionKey, spot);
    const SpotFields &was = loaded ? loaded->fields : SpotFields{};
    const QString condition = !loaded ? QString() : stillAsLoaded({{"qyid", "was_qyid", loaded->regionKey},
                                             {"reservoir", "was_rs", was.name},
                                             {"scale", "was_scale", was.scale},
                                             {"manage", "was_manage", was.managingBody},
                                             {"address", "was_address", was.address},
                                             {"connect", "was_connect", was.contact},
                                             {"phone", "was_phone", was.phone},
                                             {"yq", "was_yq", was.fishSituation},
                                             {"bz", "was_bz", was.remarks}},
                                            values);
    SpotSave result;
    inTransaction([&] {
        const int changed = execute(SpotStatements::updateSpot() + condition, values);
        if (changed > 0)
            return;
        // Read in the same transaction: what the user is shown is what the
        // next attempt compares with.
        noteWhatIsThere(result, spotAsStored(spotId));
    });
    return result;
}

std::optional<DirectoryStore::StoredSpot> DirectoryStore::spotAsStored(const QString &spotId)
{
    Statement statement(connected(),
                        QStringLiteral("select fish.qyid, fish.reservoir, fish.scale, fish.manage, fish.address, "
                                       "fish.connect, fish.phone, fish.yq, fish.bz, qy.qy from fish left join qy on "
                                       "qy.ID = fish.qyid where fish.ID = :ID"),
                        {{QStringLiteral("id"), spotId}});
    if (!statement.next())
        return std::nullopt;
    const auto t = [&](int column) { return statement.text(column); };
    return StoredSpot{{t(9), t(1), t(2), t(5), t(6), t(7), t(4), t(3), t(8)}, t(0)};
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

std::optional<RegionRow> DirectoryStore::regionAsStored(const QString &regionId)
{
    Statement statement(connected(), QStringLiteral("select id, pid, qy from qy where id = :id"),
                        {{QStringLiteral("id"), regionId}});
    if (!statement.next())
        return std::nullopt;
    return RegionRow{statement.text(0), statement.text(1), statement.text(2)};
}

QString DirectoryStore::regionName(const QString &regionId)
{
    return readFirstRow(QStringLiteral("select qy from qy where id = :pid"), {{QStringLiteral("pid"), regionId}},
                        {QStringLiteral("qy")})
        .constFirst();
}

bool DirectoryStore::regionHasSpotNamed(const QString &regionId, const QString &name)
{
    Statement spots(connected(), QStringLiteral("select reservoir from fish where qyid = :qyid"),
                    {{QStringLiteral("qyid"), regionId}});
    const QString wanted = name.trimmed();
    while (spots.next())
        if (spots.text(0).trimmed() == wanted)
            return true;
    return false;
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

void DirectoryStore::insertRegion(const QString &name, const QString &parentId)
{
    execute(SpotStatements::insertRegion(),
            {{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentId}});
}

DirectoryStore::RegionSave DirectoryStore::updateRegion(const QString &regionId, const QString &name,
                                                        const QString &parentId, const std::optional<RegionRow> &loaded)
{
    SqlParams values = {{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentId}, {QStringLiteral("ID"), regionId}};
    const QString condition =
        !loaded ? QString()
                : stillAsLoaded({{"qy", "was_qy", loaded->name}, {"pid", "was_pid", loaded->parentId}}, values);
    RegionSave result;
    inTransaction([&] {
        if (execute(QStringLiteral("update qy set qy = :qy, pid = :pid where ID = :ID") + condition, values) > 0)
            return;
        noteWhatIsThere(result, regionAsStored(regionId));
    });
    return result;
}

bool DirectoryStore::deleteRegion(const QString &regionId)
{
    return 0 < execute(QStringLiteral("delete from qy where ID = :ID "), {{QStringLiteral("ID"), regionId}});
}
