#pragma once

#include "core/database/statement.h"

// Whether the file has a table of that name: tables that other parts of the
// program (or other copies of it) create when first needed may be missing.
inline bool tableExists(Connection &connection, const QString &name)
{
    Statement statement(connection, QStringLiteral("select name from sqlite_master where type = 'table' and name = :name"),
                        {{QStringLiteral("name"), name}});
    return statement.next();
}
