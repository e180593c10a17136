/*
 * Streams each table from the source to the target one row at a time, through one select and one
 * insert that is prepared once and bound again for each row. copy() runs copyTable() for `qy`
 * first and then for `fish`, handing the number of regions on so that progress counts over both
 * tables. Nothing here commits: a refused key or a stop leaves by exception, with the rows written
 * so far still in the caller's transaction.
 */
#include "core/directory/directorycopy.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/database/transaction.h"
#include "core/text/excerpt.h"

#include <optional>

namespace DirectoryCopy {

namespace {

// Counted over both tables: a copy of 1200 rows asks at 500 and at 1000, and one of fewer than 500
// rows never asks.
constexpr int kProgressEvery = 500;
constexpr qsizetype kQuotedUnits = 40;

struct Table {
    const char *name;
    QStringList columns;
    // The columns that hold another row's key: integers on a server.
    QStringList keys;
    // Where the row's own name is, and what a row is called.
    int nameColumn;
    // The first half of the message of refuseKey(); %1 takes the row's name and %2 its key.
    const char16_t *rowKeyIs;
};

const Table kRegions{"qy",
                     {QStringLiteral("id"), QStringLiteral("qy"), QStringLiteral("pid")},
                     {QStringLiteral("pid")},
                     1,
                     u"区域“%1”（编号 %2）的上级区域编号"};
const Table kSpots{"fish",
                   {QStringLiteral("id"), QStringLiteral("qyid"), QStringLiteral("reservoir"), QStringLiteral("scale"),
                    QStringLiteral("manage"), QStringLiteral("address"), QStringLiteral("connect"),
                    QStringLiteral("phone"), QStringLiteral("yq"), QStringLiteral("bz"), QStringLiteral("jm"),
                    QStringLiteral("add_time")},
                   {QStringLiteral("qyid")},
                   2,
                   u"钓场“%1”（编号 %2）的所属区域编号"};

// Whole means that it fits 64 bits in base ten: “12” passes, while “1.5”, “12a” and a number of 25
// digits do not.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// Why a row cannot go to a server.
[[noreturn]] void refuseKey(const Table &table, const QString &id, const QString &name, const QString &key)
{
    // Both texts go in with one arg() call, so a “%2” inside a name is not taken for a
    // placeholder.
    throw DatabaseError(QString::fromUtf16(table.rowKeyIs).arg(excerpt(name, kQuotedUnits), id)
                        + QStringLiteral("“%1”不是整数，服务器上的钓场库不能保存它。请先在钓场库文件中改正这一行。")
                              .arg(excerpt(key, kQuotedUnits)));
}

int copyTable(Connection &from, Connection &to, const Table &table, int copiedBefore, const Progress &progress)
{
    const QString columns = table.columns.join(QStringLiteral(", "));
    // Each placeholder is its column's name after a colon, so the values below can be bound by
    // column name; `qy` gives “:id, :qy, :pid”.
    QStringList parameters;
    for (const QString &column : table.columns)
        parameters.append(QLatin1Char(':') + column);
    // The select lists the columns in the order of table.columns, which lets the loop use one
    // index for both.
    Statement rows(from, QStringLiteral("select %1 from %2 order by id").arg(columns, QLatin1String(table.name)));
    Statement insert(to, QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(QLatin1String(table.name), columns, parameters.join(QStringLiteral(", "))));
    const bool toServer = to.isServer();
    int copied = 0;
    while (rows.next()) {
        SqlParams values;
        for (int c = 0; c < table.columns.size(); ++c) {
            const QString &column = table.columns.at(c);
            const QString value = rows.text(c);
            // A region key left empty stays without one (NULL, read as the
            // empty text); one a server cannot hold is not quietly dropped.
            if (toServer && table.keys.contains(column)) {
                if (value.trimmed().isEmpty())
                    continue;
                if (!isWholeNumber(value.trimmed()))
                    refuseKey(table, rows.text(0), rows.text(table.nameColumn), value);
            }
            values.append({column, value});
        }
        insert.rebind(values);
        insert.execute();
        ++copied;
        // With 300 regions copied before, the first question comes after the 200th spot, at 500.
        // The row just counted is already inserted when a stop is thrown.
        if (progress && (copiedBefore + copied) % kProgressEvery == 0 && !progress(copiedBefore + copied))
            throw StoppedOnRequest();
    }
    return copied;
}

} // namespace

Counts copy(Connection &from, Connection &to, const Progress &progress)
{
    // One transaction around both selects keeps a spot from being read with regions of another
    // moment; a transaction that the source already has is used as it is.
    std::optional<Transaction> read; // rolled back: it only reads
    if (!from.inTransaction())
        read.emplace(from);
    Counts counts;
    counts.regions = copyTable(from, to, kRegions, 0, progress);
    counts.spots = copyTable(from, to, kSpots, counts.regions, progress);
    return counts;
}

} // namespace DirectoryCopy
