/*
 * Verifies a database file by opening a separate connection to it, running SQLite's integrity
 * check and counting the rows of fish, each query read through one single-value helper.
 */
#include "core/transfer/directorycheck.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/directory/directorydatabase.h"

namespace DirectoryCheck {

namespace {

QString firstValue(Connection &connection, const QString &sql)
{
    Statement statement(connection, sql);
    return statement.next() ? statement.text(0) : QString();
}

} // namespace

int spotCount(Connection &connection)
{
    return firstValue(connection, QStringLiteral("select count(*) from fish")).toInt();
}

int checkedSpotCount(const QString &databasePath, const QString &key)
{
    Connection check(directoryConnectionSettings(databasePath, key));
    const QString integrity = firstValue(check, QStringLiteral("PRAGMA integrity_check"));
    // A sound file yields the single row "ok"; otherwise the first row describes a problem and
    // travels in the error.
    if (integrity != QLatin1String("ok"))
        throw DatabaseError(QStringLiteral("文件没有通过完整性检查"), 0, integrity);
    return spotCount(check);
}

} // namespace DirectoryCheck
