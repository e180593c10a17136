#pragma once

#include "core/database/statement.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// The program's statements as a PostgreSQL server takes them: `:name`
// parameters become `$1`, `$2`, ... (one number per name, names compared
// without regard to case), except inside quoted text ('...', E'...',
// $tag$...$tag$), quoted names ("..."), comments (-- and nested /* */) and
// `::` casts.
namespace ServerSql {

struct Translated {
    QByteArray text; // UTF-8
    // The parameters' names in lower case, by number ($1 is the first).
    QStringList names;
};
Translated translate(const QString &sql);

// The values of a translated statement's parameters, each as UTF-8 text; a
// parameter given no value is NULL. Throws DatabaseError when a value names
// no parameter of the statement, and ServerError (UnstorableText) when a
// value holds U+0000, which the server's text cannot hold and which libpq
// would otherwise cut the value at.
struct Values {
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers; // null for NULL
};
Values bind(const QStringList &names, const SqlParams &params, const QString &address);

} // namespace ServerSql
