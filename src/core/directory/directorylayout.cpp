/*
 * Finds out what a directory has by asking the database itself: an empty select on each table
 * yields its column names, which are compared with a fixed list. The gaps of both tables are
 * gathered before one error is thrown, so its detail names them all.
 */
#include "core/directory/directorylayout.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/rowset.h"
#include "core/database/statement.h"

#include <QDir>
#include <QStringList>

namespace DirectoryLayout {

namespace {

struct Table {
    const char *name;
    QStringList columns;
};

// What `table` lacks, as "table.column"; the whole table when it is not there.
QStringList missingIn(Connection &connection, const Table &table)
{
    const QString name = QLatin1String(table.name);
    QStringList columns;
    try {
        // A statement that returns no rows, only the table's columns.
        const Statement statement(connection, QStringLiteral("select * from %1 where 1 = 0").arg(name));
        columns = statement.columnNames();
    } catch (const StoppedOnRequest &) {
        // A stop must reach the caller as it is, not be weighed as a possible missing table by the
        // next handler.
        throw;
    } catch (const DatabaseError &error) {
        // Only SQLite's message for an absent table counts as a gap; any other failure goes on
        // unchanged.
        if (!error.detail().startsWith(QLatin1String("no such table")))
            throw;
        return {name};
    }
    QStringList missing;
    // A `fish` without `jm` adds “fish.jm”. Columns that the list does not name are ignored.
    for (const QString &column : table.columns)
        if (RowSet::indexIn(columns, column) < 0)
            missing.append(name + QLatin1Char('.') + column);
    return missing;
}

} // namespace

void require(Connection &connection)
{
    static const Table kTables[] = {
        {"qy", {"id", "qy", "pid"}},
        {"fish", {"id", "qyid", "reservoir", "scale", "manage", "address", "connect", "phone", "yq", "bz", "jm",
                  "add_time"}},
    };
    // Opening comes first, so that a failure to open is reported as such, before any table is
    // looked at.
    connection.open();
    QStringList missing;
    for (const Table &table : kTables)
        missing += missingIn(connection, table);
    if (!missing.isEmpty())
        throw DatabaseError(QStringLiteral("“%1”不是本程序的钓场库：文件中没有本程序需要的表或栏目。请选择本程序的钓场库文件。")
                                .arg(QDir::toNativeSeparators(connection.settings().databasePath)),
                            0, QStringLiteral("missing: ") + missing.join(QStringLiteral(", ")));
}

} // namespace DirectoryLayout
