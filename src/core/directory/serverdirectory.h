#pragma once

#include "core/directory/directorycopy.h"

#include <QString>
#include <QStringList>

class Connection;

// A directory's home made on a PostgreSQL server: its tables, as
// `tenkaro --server URI --create` makes them in an empty database, or those
// tables filled with a file's directory (上传到服务器…).
namespace ServerDirectory {

// The script that makes the tables on a server (data/server-schema.sql,
// then the recycle bin's, data/server-bin-schema.sql), and the one that
// makes them in a file (data/schema.sql).
QString serverSchema();
QString fileSchema();
// The recycle bin's part alone, for a database made before it: it makes
// what is missing of the bin and leaves what is there.
QString serverBinSchema();

// Whether the server's database has either of the directory's tables.
bool hasTables(Connection &server);

// Makes the tables, all or nothing. Throws DatabaseError, saying so, for a
// database that has either of them already (nothing is changed then).
void create(Connection &server);

struct Uploaded {
    DirectoryCopy::Counts counts;
    // Tables of the file with rows in them that the server's directory has
    // no place for yet (they stay in the file alone).
    QStringList leftOut;
};

// Copies every region and spot of the file open on `file`, keys included,
// into the server's directory, all in one transaction: into the tables
// there, which must be empty, or into tables it makes when the database has
// none; then the server's key generators go on after the keys copied.
// Throws DatabaseError (nothing is written then), StoppedOnRequest when
// `progress` said to stop.
Uploaded upload(Connection &file, Connection &server, const DirectoryCopy::Progress &progress = {});

} // namespace ServerDirectory
