/*
 * Makes the directory's tables in a server database and fills them from a directory file. Both
 * create() and upload() hold one transaction on the server from their first check on, so an
 * exception on the way leaves before the commit. The table definitions are scripts compiled in as
 * resources, which are registered before one is opened. An upload goes in a fixed order: tables,
 * lock, check for emptiness, copy, key sequences, then the list of file tables left out.
 */
#include "core/directory/serverdirectory.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/database/tableexists.h"
#include "core/database/transaction.h"

#include <QFile>

// The scripts are compiled into a static library, whose resources are only
// linked in when something asks for them by name.
static void ensureSchemaResources()
{
    // A static local is initialised once, on the first call, even when threads race for it.
    static const bool done = [] {
        Q_INIT_RESOURCE(schemas);
        return true;
    }();
    Q_UNUSED(done);
}

namespace ServerDirectory {

namespace {

QString resource(const QString &name)
{
    ensureSchemaResources();
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("程序内部错误：找不到钓场库的建表语句“%1”。").arg(name));
    return QString::fromUtf8(file.readAll());
}

// No row gives an empty text, which otherTablesWithRows() takes to mean an empty table.
QString firstValue(Connection &connection, const QString &sql)
{
    Statement statement(connection, sql);
    return statement.next() ? statement.text(0) : QString();
}

// The file's tables beside the directory's own that hold rows.
QStringList otherTablesWithRows(Connection &file)
{
    QStringList names;
    {
        Statement tables(file, QStringLiteral("select name from sqlite_master where type = 'table' "
                                              "and name not in ('qy', 'fish') and name not like 'sqlite%' order by name"));
        while (tables.next())
            names.append(tables.text(0));
    }
    QStringList withRows;
    for (const QString &name : std::as_const(names)) {
        // A name the file gives, quoted as a name: it never becomes SQL.
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (!firstValue(file, QStringLiteral("select 1 from \"%1\" limit 1").arg(quoted)).isEmpty())
            withRows.append(name);
    }
    return withRows;
}

// The server's next keys after the largest copied.
void moveKeysOn(Connection &server)
{
    // With false as its last argument, setval makes the next key exactly the number given: a
    // largest id of 41 gives 42, an empty table 1. Without this, a later insert could be handed a
    // key that a copied row holds.
    for (const char *table : {"qy", "fish"})
        Statement(server, QStringLiteral("select setval(pg_get_serial_sequence('%1', 'id'), coalesce(max(id), 0) + 1, "
                                         "false) from %1")
                              .arg(QLatin1String(table)))
            .execute();
}

} // namespace

QString serverSchema()
{
    return resource(QStringLiteral("server-schema.sql")) + QLatin1Char('\n') + serverBinSchema();
}

QString serverBinSchema()
{
    return resource(QStringLiteral("server-bin-schema.sql"));
}

QString fileSchema()
{
    return resource(QStringLiteral("schema.sql"));
}

// One of the two tables is enough, so create() also refuses a database that holds only half a
// directory.
bool hasTables(Connection &server)
{
    return tableExists(server, QStringLiteral("qy")) || tableExists(server, QStringLiteral("fish"));
}

void create(Connection &server)
{
    Transaction transaction(server);
    if (hasTables(server))
        throw DatabaseError(QStringLiteral("服务器上的数据库“%1”中已经有钓场库的表（qy 或 fish），没有做任何改动。")
                                .arg(server.settings().shownName()));
    server.executeScript(serverSchema());
    transaction.commit();
}

Uploaded upload(Connection &file, Connection &server, const DirectoryCopy::Progress &progress)
{
    Uploaded uploaded;
    Transaction transaction(server);
    if (!hasTables(server))
        server.executeScript(serverSchema());
    // Nobody else writes into the tables until the copy is committed.
    server.executeScript(QStringLiteral("LOCK TABLE qy, fish IN SHARE ROW EXCLUSIVE MODE"));
    // PostgreSQL writes a true boolean as t. Checked after the lock, so that no other session can
    // add rows between this check and the copy.
    if (firstValue(server, QStringLiteral("select exists (select 1 from qy) or exists (select 1 from fish)"))
        == QLatin1String("t"))
        throw DatabaseError(QStringLiteral("服务器上的钓场库“%1”中已经有区域或钓场，只能上传到空的钓场库。没有上传任何内容。")
                                .arg(server.settings().shownName()));
    uploaded.counts = DirectoryCopy::copy(file, server, progress);
    moveKeysOn(server);
    uploaded.leftOut = otherTablesWithRows(file);
    transaction.commit();
    return uploaded;
}

} // namespace ServerDirectory
