// The directory's SQL: every statement the program runs on the two tables
// (`qy`, the regions; `fish`, the spots), inside the operation that runs it.
// All values are bound as text, keys included.

#include "core/database/connection.h"
#include "core/database/sqltext.h"
#include "core/directory/directorystore.h"
#include "core/directory/regionlist.h"
#include "core/directory/spotlist.h"
#include "core/settings/clock.h"
#include "core/text/pinyininitials.h"

namespace {
// Used by both RegionList::load() and regionRows(). `select *` leaves the column order to the
// table, so regionRows() looks its columns up by name.
const QString kEveryRegion = QStringLiteral("select * from qy");
} // namespace

// ---- the spot list ---------------------------------------------------------

const QString SpotList::kAddTimeColumn = QStringLiteral("add_time");

SpotList::SpotList()
{
    m_query.setObjectName(QStringLiteral("spotList"));
}

// Each view of the directory replaces the list's statement; a statement that
// fails or is cancelled leaves the list that was shown before.

void SpotList::openFirstList()
{
    // The columns are named here, with the key last so that currentSpotId() can still find it by
    // name. The fetch setting already on the query is passed along, where listAll() asks for true.
    m_query.openStatement(
        QStringLiteral("select fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, "
                       "fish.phone, fish.yq, fish.add_time, fish.bz, fish.id from fish"),
        {}, m_query.fetchAll());
}

void SpotList::listAll()
{
    m_query.openStatement(QStringLiteral("select * from fish"), {}, true);
}

void SpotList::listByRegion(const QString &regionId)
{
    // Matches the region's own key exactly, so spots filed under its child regions are not in the
    // result.
    m_query.openStatement(QStringLiteral("select * from fish where qyid = :qyid"),
                          {{QStringLiteral("qyid"), regionId}}, true);
}

void SpotList::listByManagingBody(const QString &regionName)
{
    // Finds the name anywhere in the text. insertSpot() stores the parent region's name in front
    // of the managing body, so a parent's name brings up the spots added beneath it.
    m_query.openStatement(QStringLiteral("select * from fish where manage like :mg"),
                          {{QStringLiteral("mg"), QLatin1Char('%') + regionName + QLatin1Char('%')}}, true);
}

void SpotList::search(const QString &text)
{
    // One pattern serves both columns, so the typed text may be part of the water's name or of its
    // short code. Empty text gives `%%`, which matches each row where either column is not NULL.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    m_query.openStatement(QStringLiteral("select * from fish where reservoir\tlike :res or jm like :jm"),
                          {{QStringLiteral("res"), pattern}, {QStringLiteral("jm"), pattern}},
                          m_query.fetchAll());
}

namespace {
// The date a spot was added, stored as "yyyy-m-d" text, as the number
// yyyymmdd; NULL for text that is no such date. Months and days may have one
// digit or two.
QString addedDateKey()
{
    // Builds SQL text, not a value: each piece is an expression that the next ones embed. For
    // "2023-7-15", `rest` is "7-15", `dash` is 2, the month is 7, the day is 15 and the key is
    // 20230715. Sorting the raw text instead would put "2023-10-2" before "2023-9-30".
    const QString t = QStringLiteral("add_time");
    const QString rest = QStringLiteral("substr(%1, 6)").arg(t);
    const QString dash = QStringLiteral("instr(%1, '-')").arg(rest);
    const QString year = QStringLiteral("CAST(substr(%1, 1, 4) AS INTEGER)").arg(t);
    const QString month = QStringLiteral("CAST(substr(%1, 1, %2 - 1) AS INTEGER)").arg(rest, dash);
    const QString day = QStringLiteral("CAST(substr(%1, %2 + 1) AS INTEGER)").arg(rest, dash);
    // Four patterns cover one or two digits for month and day. GLOB has to match the whole text,
    // so a date followed by anything else, such as a time, does not count as a date.
    QStringList shapes;
    for (const char *m : {"[0-9]", "[0-9][0-9]"})
        for (const char *d : {"[0-9]", "[0-9][0-9]"})
            shapes << QStringLiteral("%1 GLOB '[0-9][0-9][0-9][0-9]-%2-%3'").arg(t, QLatin1String(m), QLatin1String(d));
    // The CASE has no ELSE, so text that fails the shape or the ranges yields NULL, which
    // sortByAddTime() relies on. The day is checked against 31 whatever the month: "2023-2-31"
    // still gets the key 20230231.
    return QStringLiteral("(CASE WHEN (%1) AND %2 BETWEEN 1 AND 12 AND %3 BETWEEN 1 AND 31 THEN %4 * 10000 + %2 * 100 + %3 END)")
        .arg(shapes.join(QStringLiteral(" OR ")), month, day, year);
}
} // namespace

// Returns false and leaves the list alone when the statement on show has no `add_time` column to
// sort by.
bool SpotList::sortByAddTime(bool descending)
{
    if (m_query.fieldIndex(kAddTimeColumn) < 0)
        return false;
    // Dates first, earliest or latest first; text that is no date after
    // them, in both directions; equal keys in the order the rows are stored.
    static const QString key = addedDateKey();
    // `IS NULL` is 0 for a date and 1 for other text. As the first sort term, never reversed, it
    // keeps undated rows last; DESC applies to the date key alone.
    const QString ordering = QStringLiteral("%1 IS NULL, %1%2, rowid")
                                 .arg(key, descending ? QStringLiteral(" DESC") : QString());
    // Starts from the SQL now in the query, not from a fixed statement, so the ordering goes onto
    // whichever view is on show.
    m_query.openStatement(SqlText::withOrderByLine(m_query.sql(), ordering), {}, m_query.fetchAll());
    return true;
}

// Runs the statement again and fetches batches until the wanted row is loaded. Rows count from 0,
// so row 120 needs 121 records, hence `<=`. If the list has become shorter, the loop ends when
// nothing more can be fetched and setCurrentRow() is given a row past the end.
void SpotList::reopenAtRow(int row)
{
    m_query.open();
    while (m_query.recordCount() <= row && m_query.canFetchMore())
        m_query.fetchMore();
    m_query.setCurrentRow(row);
}

// Empty while no statement is open, so callers can ask without checking the list's state first.
QString SpotList::currentSpotId() const
{
    return m_query.isActive() ? current(QStringLiteral("id")) : QString();
}

QString SpotList::currentName() const
{
    return m_query.isActive() ? current(QStringLiteral("reservoir")) : QString();
}

// ---- the region list -------------------------------------------------------

RegionList::RegionList()
{
    m_query.setObjectName(QStringLiteral("regionList"));
    m_query.setFetchAll(true);
}

void RegionList::load()
{
    // Takes the steps in the same order as the one-shot reads below: close, replace the text,
    // open.
    m_query.close();
    m_query.setSql(kEveryRegion);
    m_query.open();
}

// ---- one-shot operations ---------------------------------------------------

DirectoryStore::DirectoryStore(Connection *connection) : m_connection(connection)
{
    // One scratch query serves the reads and writes below, apart from recomputeShortCodes(). Each
    // use therefore begins by closing it, and no result may be left in it for later.
    m_scratch.setObjectName(QStringLiteral("scratch"));
    m_scratch.setConnection(connection);
}

void DirectoryStore::setConnection(Connection *connection)
{
    // The connection is held in two places: inTransaction() works on m_connection, while the
    // statements run through m_scratch. Both must change together, or a transaction would be
    // opened on one connection and its writes sent to another.
    m_connection = connection;
    m_scratch.setConnection(connection);
}

// Returns one value per entry of `columns`, in that order and not in the order of the select list.
// Nothing here tests whether a row was found; the list has the same length either way, which is
// why callers can index it directly.
QStringList DirectoryStore::readFirstRow(const QString &sql, const QList<QPair<QString, QString>> &params,
                                         const QStringList &columns)
{
    m_scratch.close();
    m_scratch.setSql(sql);
    for (const auto &[name, value] : params)
        m_scratch.setParam(name, value);
    m_scratch.open();
    QStringList values;
    for (const QString &column : columns)
        values.append(m_scratch.fieldByName(column));
    // The values have been copied out by now, so the query can be given up before the next
    // operation needs it.
    m_scratch.close();
    return values;
}

// Gives back the count reported by the query; the update and delete methods compare it with 0 to
// tell whether the row was there.
int DirectoryStore::execute(const QString &sql, const QList<QPair<QString, QString>> &params)
{
    m_scratch.close();
    m_scratch.setSql(sql);
    for (const auto &[name, value] : params)
        m_scratch.setParam(name, value);
    return m_scratch.execute();
}

template <typename Write>
void DirectoryStore::inTransaction(Write write)
{
    // The commit is inside the try block as well, so a failing commit is rolled back just like a
    // failing write. The bare `throw` then passes the same exception on to the caller.
    try {
        m_connection->startTransaction();
        write();
        m_connection->commit();
    } catch (...) {
        m_connection->rollbackQuietly();
        throw;
    }
}

DirectoryStore::StoredSpot DirectoryStore::spotForEditing(const QString &spotId)
{
    // The inner join means that a spot whose region row is missing gives no row here, even though
    // the spot itself exists.
    const QStringList v = readFirstRow(
        QStringLiteral("select fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, "
                       "fish.phone, fish.yq, fish.bz, fish.jm, qy.qy, fish.qyid from qy inner join fish on "
                       "qy.ID = fish.qyid where fish.ID = :ID"),
        {{QStringLiteral("id"), spotId}},
        {QStringLiteral("qy"), QStringLiteral("reservoir"), QStringLiteral("scale"),
         QStringLiteral("connect"), QStringLiteral("phone"), QStringLiteral("yq"),
         QStringLiteral("address"), QStringLiteral("manage"), QStringLiteral("bz"), QStringLiteral("qyid")});
    // The values are placed by position: v[0] to v[8] fill SpotFields in its member order and v[9]
    // is the region's key. They are all strings, so a change in the column list above that is not
    // matched here would compile and put texts into the wrong fields.
    return {{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]}, v[9]};
}

namespace {
// The values a spot's row is written with; the two statements that write it
// name the water's parameter differently.
QList<QPair<QString, QString>> spotRowValues(const QString &regionKey, const QString &nameParameter,
                                             const QString &managingBody, const SpotFields &spot)
{
    // The short code is worked out from the name on each write, so it follows a renamed spot. The
    // managing body comes in separately because insertSpot() puts the parent region's name before
    // it and updateSpot() does not.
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

void DirectoryStore::insertSpot(const QString &regionKey, const QString &parentRegionName,
                                const SpotFields &spot)
{
    const QDate today = Clock::today();
    // The prefix is added at insertion only. spotForEditing() returns the stored text with the
    // prefix in it and updateSpot() writes it back as given, so adding it there too would double
    // it.
    auto values = spotRowValues(regionKey, QStringLiteral("reservoir"), parentRegionName + spot.managingBody, spot);
    // Month and day are written without leading zeros: 5 March 2024 becomes "2024-3-5", one of the
    // shapes addedDateKey() accepts.
    values.append({QStringLiteral("add_time"),
                   QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day())});
    inTransaction([&] {
        execute(QStringLiteral(
                    "insert into fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, "
                    "jm, add_time) values (:qyid, :reservoir, :scale, :manage, :address, :connect, "
                    ":phone, :yq, :bz, :jm, :add_time)"),
                values);
    });
}

// Replaces the editable columns and the short code; `add_time` is not in the SET list, so the date
// of adding survives an edit. False means that no row has this key.
bool DirectoryStore::updateSpot(const QString &spotId, const QString &regionKey, const SpotFields &spot)
{
    auto values = spotRowValues(regionKey, QStringLiteral("rs"), spot.managingBody, spot);
    values.append({QStringLiteral("id"), spotId});
    // Set inside the transaction and read after the commit; if anything throws, the method is left
    // without returning a result.
    int changed = 0;
    inTransaction([&] {
        changed = execute(QStringLiteral(
                    "update fish set qyid = :qyid, reservoir = :rs, scale = :scale, manage = :manage, "
                    "address = :address, connect = :connect, phone = :phone, yq = :yq, bz = :bz, "
                    "jm = :jm where ID = :ID"),
                values);
    });
    return changed > 0;
}

bool DirectoryStore::deleteSpot(const QString &spotId)
{
    return 0 < execute(QStringLiteral("delete from fish where ID = :ID "), {{QStringLiteral("ID"), spotId}});
}

bool DirectoryStore::deleteSpotAtOnce(const QString &spotId)
{
    // Runs the same delete as deleteSpot(), the texts differing by a trailing space. Neither opens
    // a transaction of its own.
    return 0 < execute(QStringLiteral("delete from fish where ID = :ID"), {{QStringLiteral("ID"), spotId}});
}

void DirectoryStore::recomputeShortCodes()
{
    Query names;
    names.setConnection(m_connection);
    // With every row fetched at opening, recordCount() in the loop below covers the whole table
    // and not just a first batch.
    names.setFetchAll(true);
    names.setSql(QStringLiteral("select id, reservoir from fish"));
    names.open();
    // A second query, so that the updates do not disturb the names being read. Its text is set
    // once and only the two parameters change per row. No transaction is opened here, so one that
    // should span all the updates has to come from the caller.
    Query update;
    update.setConnection(m_connection);
    update.setSql(QStringLiteral("update fish set jm = :jm where id = :id"));
    for (int r = 0; r < names.recordCount(); ++r) {
        update.setParam(QStringLiteral("jm"), PinyinInitials(names.value(r, 1)));
        update.setParam(QStringLiteral("id"), names.value(r, 0));
        update.execute();
    }
}

// If several regions share the name, the keys are those of the first row returned; the statement
// sets no order among them.
DirectoryStore::RegionKeys DirectoryStore::regionByName(const QString &name)
{
    const QStringList v = readFirstRow(QStringLiteral("select id,pid from qy where qy = :qy"),
                                       {{QStringLiteral("qy"), name}},
                                       {QStringLiteral("id"), QStringLiteral("pid")});
    return {v[0], v[1]};
}

QString DirectoryStore::regionIdByName(const QString &name)
{
    return readFirstRow(QStringLiteral("select id from qy where qy = :qy"), {{QStringLiteral("qy"), name}},
                        {QStringLiteral("id")})
        .constFirst();
}

QString DirectoryStore::regionName(const QString &regionId)
{
    // The parameter is called `pid` but is compared with `id`, so any region's key can be looked
    // up, not just a parent's.
    return readFirstRow(QStringLiteral("select qy from qy where id = :pid"),
                        {{QStringLiteral("pid"), regionId}}, {QStringLiteral("qy")})
        .constFirst();
}

QStringList DirectoryStore::regionNames()
{
    // Goes through regionRows(), so the names come in the same order as the rows there.
    QStringList names;
    for (const RegionRow &row : regionRows())
        names.append(row.name);
    return names;
}

QList<RegionRow> DirectoryStore::regionRows()
{
    m_scratch.close();
    m_scratch.setSql(kEveryRegion);
    m_scratch.open();
    // Needed before recordCount() is used: rows not yet fetched would be missing from the count
    // and so from the result.
    m_scratch.fetchToEnd();
    const int id = m_scratch.fieldIndex(QStringLiteral("id"));
    const int parentId = m_scratch.fieldIndex(QStringLiteral("pid"));
    const int name = m_scratch.fieldIndex(QStringLiteral("qy"));
    QList<RegionRow> rows;
    rows.reserve(m_scratch.recordCount());
    for (int r = 0; r < m_scratch.recordCount(); ++r)
        rows.append({m_scratch.value(r, id), m_scratch.value(r, parentId), m_scratch.value(r, name)});
    m_scratch.close();
    return rows;
}

// Looks at spots filed directly under the region; those of its child regions do not count.
bool DirectoryStore::regionHasSpots(const QString &regionId)
{
    m_scratch.close();
    m_scratch.setSql(QStringLiteral("select qyid from fish where qyid = :id"));
    m_scratch.setParam(QStringLiteral("id"), regionId);
    m_scratch.open();
    // Must be taken before close(), which ends the result it asks about.
    const bool hasSpots = !m_scratch.isEmpty();
    m_scratch.close();
    return hasSpots;
}

void DirectoryStore::insertRegion(const QString &name, const QString &parentId)
{
    // The key is left out of the insert, so it is up to the database to assign one, and it is not
    // returned.
    execute(QStringLiteral("insert into qy (qy,pid) values (:qy,:pid)"),
            {{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentId}});
}

// Spots refer to their region by key, so a rename needs no change to `fish`. Managing-body texts
// that insertSpot() prefixed with the old name stay as they are.
bool DirectoryStore::updateRegion(const QString &regionId, const QString &name, const QString &parentId)
{
    return 0 < execute(QStringLiteral("update qy set qy = :qy, pid = :pid where ID = :ID"),
            {{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentId}, {QStringLiteral("ID"), regionId}});
}

// The statement removes the region's row alone. A spot still carrying its key would no longer be
// found by spotForEditing(), so regionHasSpots() is worth asking first.
bool DirectoryStore::deleteRegion(const QString &regionId)
{
    return 0 < execute(QStringLiteral("delete from qy where ID = :ID "), {{QStringLiteral("ID"), regionId}});
}
