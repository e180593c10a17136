#pragma once

#include "core/database/connection.h"
#include "core/database/statement.h"

// Whether the file has a table of that name: tables that other parts of the
// program (or other copies of it) create when first needed may be missing.
inline bool tableExists(Connection &connection, const QString &name)
{
    // A server's database says it through its catalogue.
    if (connection.isServer())
        return Statement(connection, QStringLiteral("select 1 where to_regclass(:name) is not null"),
                         {{QStringLiteral("name"), name}})
            .next();
    Statement statement(connection, QStringLiteral("select name from sqlite_master where type = 'table' and name = :name"),
                        {{QStringLiteral("name"), name}});
    return statement.next();
}
